#include "platform/db/Engine.h"

#include "platform/db/Dataset.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace db {

namespace {

// Set while a script is prepared: notes a statement that begins, ends or
// splits a transaction, as the engine parsed it.
int noteTransactionControl(void *seen, int action, const char *, const char *, const char *, const char *)
{
    if (action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT)
        *static_cast<bool *>(seen) = true;
    return SQLITE_OK;
}

} // namespace

int Engine::execute(const QString &sqliteSql)
{
    return run(sqliteSql, false);
}

void Engine::executeScript(const QString &sqliteSql)
{
    run(sqliteSql, true);
}

// One statement at a time, the next taken from the engine's tail, so that
// the engine alone decides where a statement ends (quotes, brackets,
// comments, a trigger's BEGIN ... END).
int Engine::run(const QString &sqliteSql, bool refuseTransactionControl)
{
    bool transactionControl = false;
    if (refuseTransactionControl)
        sqlite3_set_authorizer(m_handle, &noteTransactionControl, &transactionControl);
    const auto removeAuthorizer = qScopeGuard([this, refuseTransactionControl] {
        if (refuseTransactionControl)
            sqlite3_set_authorizer(m_handle, nullptr, nullptr);
    });
    const QByteArray sql = sqliteSql.toUtf8();
    const char *tail = sql.constData();
    const char *end = tail + sql.size();
    int changed = 0;
    while (tail < end) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_handle, tail, int(end - tail), &statement, &tail) != SQLITE_OK)
            throw engineError(m_handle);
        if (!statement)
            break; // only blanks or a comment remained
        if (transactionControl) {
            const QString text = QString::fromUtf8(sqlite3_sql(statement)).trimmed();
            sqlite3_finalize(statement);
            throw Error(QStringLiteral("L'istruzione \"%1\" apre, chiude o divide una transazione e qui non è "
                                       "ammessa: lo script viene eseguito per intero in una sola transazione.")
                            .arg(text));
        }
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        const bool readOnly = sqlite3_stmt_readonly(statement);
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            throw engineError(m_handle);
        if (!readOnly)
            changed = sqlite3_changes(m_handle);
    }
    return changed;
}

Statement::Statement(const Engine &engine, const QString &sql) : m_handle(engine.handle())
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
        throw engineError(m_handle);
    if (!m_statement)
        throw Error(QStringLiteral("Nessuna istruzione SQL da eseguire."));
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        throw engineError(m_handle);
    return false;
}

void Statement::run()
{
    while (step()) {
    }
}

QString storedDateText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void Statement::bind(int position, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(m_statement, position);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(m_statement, position, value.toBool() ? 1 : 0);
        return;
    case QMetaType::LongLong:
    case QMetaType::Int:
        sqlite3_bind_int64(m_statement, position, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(m_statement, position, value.toDouble());
        return;
    case QMetaType::QDateTime: {
        const QByteArray text = storedDateText(value.toDateTime()).toUtf8();
        sqlite3_bind_text(m_statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(m_statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(m_statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

namespace {

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

// Moves a value into a cell: the variant is made with an empty value of
// the type, which then takes the value over, sparing the reference count
// that copying a text into a variant pays on every cell opened.
template <typename T>
void store(QVariant &cell, T &&value)
{
    using Type = std::decay_t<T>;
    cell = QVariant(QMetaType::fromType<Type>());
    *static_cast<Type *>(cell.data()) = std::forward<T>(value);
}

void storeText(QVariant &cell, sqlite3_stmt *statement, int column)
{
    store(cell, columnText(statement, column));
}

// One stored cell as the value type of its column's kind. A cell the kind
// cannot hold (junk text in a date column) stays as text, so a control can
// still show it.
void readCell(QVariant &cell, sqlite3_stmt *statement, int column, FieldKind kind, bool kindKnown)
{
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL) {
        cell = kind == FieldKind::YesNo && kindKnown ? QVariant(false) : QVariant();
        return;
    }
    if (!kindKnown) {
        switch (storage) {
        case SQLITE_INTEGER: cell = qint64(sqlite3_column_int64(statement, column)); return;
        case SQLITE_FLOAT: cell = sqlite3_column_double(statement, column); return;
        case SQLITE_BLOB: break;
        default: storeText(cell, statement, column); return;
        }
    }
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        storeText(cell, statement, column);
        return;
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Counter:
        if (storage == SQLITE_INTEGER)
            cell = qint64(sqlite3_column_int64(statement, column));
        else if (storage == SQLITE_FLOAT)
            cell = sqlite3_column_double(statement, column);
        else
            storeText(cell, statement, column);
        return;
    case FieldKind::Double:
    case FieldKind::Currency:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            cell = sqlite3_column_double(statement, column);
        else
            storeText(cell, statement, column);
        return;
    case FieldKind::YesNo:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            cell = sqlite3_column_double(statement, column) != 0.0;
        else
            storeText(cell, statement, column);
        return;
    case FieldKind::DateTime: {
        QString text = columnText(statement, column);
        const QDateTime dt = storage == SQLITE_TEXT ? parseStoredDate(text) : QDateTime();
        if (dt.isValid())
            cell = dt;
        else
            store(cell, std::move(text));
        return;
    }
    case FieldKind::Binary: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        store(cell, QByteArray(data, sqlite3_column_bytes(statement, column)));
        return;
    }
    }
}

} // namespace

void Statement::readRow(Row &row, RowFormat &format) const
{
    for (int i = 0; i < int(row.size()); ++i)
        readCell(row[i], m_statement, i, format.m_kinds[i], format.m_known[i]);
}

RowFormat::RowFormat(std::vector<FieldKind> kinds, std::vector<char> known)
    : m_kinds(std::move(kinds)), m_known(std::move(known))
{
}

// Read by hand: this runs once per date cell of every row opened.
QDateTime parseStoredDate(const QString &text)
{
    auto number = [&](int from, int length, bool *ok) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9') {
                *ok = false;
                return 0;
            }
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    bool ok = true;
    if (text.size() != 19 && text.size() != 10)
        return {};
    if (text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return {};
    const QDate date(number(0, 4, &ok), number(5, 2, &ok), number(8, 2, &ok));
    QTime time(0, 0);
    if (text.size() == 19) {
        if (text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':'))
            return {};
        time = QTime(number(11, 2, &ok), number(14, 2, &ok), number(17, 2, &ok));
    }
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return naiveDateTime(date, time);
}

bool looksLikeStoredDate(const QVariant &value)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return value.typeId() == QMetaType::QString && iso.match(value.toString()).hasMatch();
}

QString quoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace db
