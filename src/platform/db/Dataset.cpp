#include "platform/db/Dataset.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineError.h"
#include "platform/db/Filter.h"
#include "platform/db/JetSql.h"
#include "platform/db/TextFold.h"

#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace db {

namespace {

// Prepared statement that finalizes itself, whatever path leaves the scope.
class Statement {
public:
    Statement(sqlite3 *handle, const QString &sql) : m_handle(handle)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            throw engineError(handle);
        if (!m_statement)
            throw Error(QStringLiteral("Nessuna istruzione SQL da eseguire."));
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_statement; }

    // Steps to the end; the engine's message when it fails.
    void run()
    {
        int rc;
        while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throw engineError(m_handle);
    }

private:
    sqlite3 *m_handle;
    sqlite3_stmt *m_statement = nullptr;
};

QString quoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void bindValue(sqlite3_stmt *statement, int position, const QVariant &value, FieldKind kind)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(statement, position);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(statement, position, value.toBool() ? 1 : 0);
        return;
    case QMetaType::LongLong:
    case QMetaType::Int:
        sqlite3_bind_int64(statement, position, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(statement, position, value.toDouble());
        return;
    case QMetaType::QDateTime: {
        const QByteArray text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        Q_UNUSED(kind);
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

// The stored form "YYYY-MM-DD HH:MM:SS" (or its date alone), read by hand:
// this runs once per date cell of every row opened.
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

// One stored cell as the value type of its column's kind. A cell the kind
// cannot hold (junk text in a date column) stays as text, so a control can
// still show it.
QVariant readCell(sqlite3_stmt *statement, int column, FieldKind kind, bool kindKnown)
{
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL)
        return kind == FieldKind::YesNo && kindKnown ? QVariant(false) : QVariant();
    if (!kindKnown) {
        switch (storage) {
        case SQLITE_INTEGER: return qint64(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT: return sqlite3_column_double(statement, column);
        case SQLITE_BLOB: break;
        default: return columnText(statement, column);
        }
    }
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        return columnText(statement, column);
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Counter:
        if (storage == SQLITE_INTEGER)
            return qint64(sqlite3_column_int64(statement, column));
        if (storage == SQLITE_FLOAT)
            return sqlite3_column_double(statement, column);
        return columnText(statement, column);
    case FieldKind::Double:
    case FieldKind::Currency:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return sqlite3_column_double(statement, column);
        return columnText(statement, column);
    case FieldKind::YesNo:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return sqlite3_column_double(statement, column) != 0.0;
        return columnText(statement, column);
    case FieldKind::DateTime: {
        if (storage != SQLITE_TEXT)
            return columnText(statement, column);
        const QString text = columnText(statement, column);
        const QDateTime dt = parseStoredDate(text);
        return dt.isValid() ? QVariant(dt) : QVariant(text);
    }
    case FieldKind::Binary: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QByteArray(data, sqlite3_column_bytes(statement, column));
    }
    }
    return {};
}

// The checks and the translation every reading of a dataset's SQL starts
// with.
std::unique_ptr<Statement> prepareSelect(Connection *connection, const QString &jet)
{
    if (!connection || !connection->Connected())
        throw Error(QStringLiteral("Connessione al database non aperta."));
    if (jet.trimmed().isEmpty())
        throw Error(QStringLiteral("Nessuna istruzione SQL da eseguire."));
    auto statement = std::make_unique<Statement>(connection->handle(), translateJetSql(jet));
    if (sqlite3_column_count(statement->get()) == 0)
        throw Error(QStringLiteral("L'istruzione non restituisce righe: %1").arg(jet));
    return statement;
}

int compareValues(const QVariant &a, const QVariant &b, FieldKind kind)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return compareFolded(a.toString(), b.toString());
    if (kind == FieldKind::DateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        if (x.date() != y.date())
            return x.date() < y.date() ? -1 : 1;
        return x.time() < y.time() ? -1 : (y.time() < x.time() ? 1 : 0);
    }
    if (kind == FieldKind::Binary)
        return a.toByteArray().compare(b.toByteArray());
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return a == b;
}

// The statement as a sub-select: without the semicolon that may close it.
QString asSubquery(QString sql)
{
    while (!sql.isEmpty() && (sql.back().isSpace() || sql.back() == QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

bool looksLikeStoredDate(const QVariant &value)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return value.typeId() == QMetaType::QString && iso.match(value.toString()).hasMatch();
}

} // namespace

Dataset::Dataset(Connection *connection, QObject *parent) : QObject(parent)
{
    setConnection(connection);
}

Dataset::~Dataset()
{
    if (m_connection)
        m_connection->detach(this);
}

void Dataset::setConnection(Connection *connection)
{
    if (m_connection == connection)
        return;
    Close();
    if (m_connection)
        m_connection->detach(this);
    m_connection = connection;
    if (m_connection)
        m_connection->attach(this);
}

// --- opening and closing --------------------------------------------------

void Dataset::Open()
{
    if (Active())
        return;
    const QString jet = m_sql.Text();
    const std::unique_ptr<Statement> statement = prepareSelect(m_connection, jet);
    describeColumns(statement->get());
    readRows(statement->get());
    ++m_opening;

    m_rereadSql.clear();
    m_rereadKey = -1;
    for (const auto &field : m_fields) {
        if (!field->m_isKey)
            continue;
        int sameName = 0;
        for (const auto &other : m_fields)
            sameName += other->m_name.compare(field->m_name, Qt::CaseInsensitive) == 0;
        if (sameName == 1) {
            m_rereadKey = field->m_index;
            m_rereadSql = QStringLiteral("select * from (%1) where %2 = ?")
                              .arg(asSubquery(translateJetSqlWithoutTopLevelLimit(jet)), quoteName(field->m_name));
            break;
        }
    }

    m_state = DatasetState::Browse;
    try {
        compileFilter();
        setSort(m_sortText);
    } catch (...) {
        Close();
        throw;
    }
    rebuildView();
    resetCursor();
    notifyLayout();
    Q_EMIT stateChanged();
}

// Field objects of a column that keeps its name across a reopen are kept,
// so the pointers and display handlers that forms hold stay valid.
void Dataset::describeColumns(sqlite3_stmt *statement)
{
    std::vector<std::unique_ptr<Field>> previous;
    previous.swap(m_fields);
    const int count = sqlite3_column_count(statement);
    static const QRegularExpression sizePattern(QStringLiteral("\\((\\d+)\\)"));
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(statement, i));
        std::unique_ptr<Field> field;
        if (i < int(previous.size()) && previous[i]
            && previous[i]->m_name.compare(name, Qt::CaseInsensitive) == 0) {
            field = std::move(previous[i]);
            auto handler = std::move(field->OnGetText);
            *field = Field();
            field->OnGetText = std::move(handler);
        } else {
            field = std::make_unique<Field>();
        }
        field->m_dataset = this;
        field->m_index = i;
        field->m_name = QString::fromUtf8(sqlite3_column_name(statement, i));
        const char *table = sqlite3_column_table_name(statement, i);
        const char *origin = sqlite3_column_origin_name(statement, i);
        field->m_readOnly = true;
        if (table && origin) {
            field->m_originTable = QString::fromUtf8(table);
            field->m_originColumn = QString::fromUtf8(origin);
            // SQLite reports a column as the query spelled it; the forms
            // compare names as the table declares them.
            if (field->m_name.compare(field->m_originColumn, Qt::CaseInsensitive) == 0)
                field->m_name = field->m_originColumn;
            const char *declared = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            if (sqlite3_table_column_metadata(m_connection->handle(), sqlite3_column_database_name(statement, i),
                                              table, origin, &declared, nullptr, &notNull, &primaryKey,
                                              &autoIncrement)
                == SQLITE_OK) {
                const QString decl = QString::fromUtf8(declared ? declared : "");
                field->m_kind = kindFromDeclaredType(decl, autoIncrement);
                const QRegularExpressionMatch size = sizePattern.match(decl);
                if (field->m_kind == FieldKind::Text && size.hasMatch())
                    field->m_size = size.captured(1).toInt();
                field->m_isKey = primaryKey;
                field->m_readOnly = false;
            }
        }
        m_fields.push_back(std::move(field));
    }
}

// Reads the statement's rows one by one into a row of the fields' size
// and hands each to `take`, which may keep it by moving it out. Returns
// the number of rows.
int Dataset::stepRows(sqlite3_stmt *statement, const std::function<void(Row &row)> &take)
{
    const int count = int(m_fields.size());
    std::vector<FieldKind> kinds(count);
    std::vector<char> known(count);
    for (int i = 0; i < count; ++i) {
        kinds[i] = m_fields[i]->m_kind;
        known[i] = !m_fields[i]->m_readOnly;
    }
    Row row;
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        row.resize(count);
        for (int i = 0; i < count; ++i)
            row[i] = readCell(statement, i, kinds[i], known[i]);
        take(row);
        ++rows;
    }
    if (rc != SQLITE_DONE)
        throw engineError(m_connection->handle());
    return rows;
}

void Dataset::readRows(sqlite3_stmt *statement)
{
    m_rows.clear();
    m_deleted.clear();
    const int count = int(m_fields.size());
    stepRows(statement, [this](Row &row) { m_rows.push_back(std::move(row)); });
    m_deleted.assign(m_rows.size(), false);

    // Expression columns take the kind of what they hold.
    for (int i = 0; i < count; ++i) {
        if (!m_fields[i]->m_readOnly)
            continue;
        FieldKind kind = FieldKind::Text;
        bool allDates = false;
        for (const Row &row : m_rows) {
            const QVariant &v = row[i];
            if (!v.isValid())
                continue;
            if (v.typeId() == QMetaType::LongLong)
                kind = FieldKind::Integer;
            else if (v.typeId() == QMetaType::Double)
                kind = FieldKind::Double;
            else if (v.typeId() == QMetaType::QByteArray)
                kind = FieldKind::Binary;
            allDates = looksLikeStoredDate(v);
            break;
        }
        if (allDates) {
            for (const Row &row : m_rows)
                if (row[i].isValid() && !looksLikeStoredDate(row[i]))
                    allDates = false;
        }
        if (allDates) {
            kind = FieldKind::DateTime;
            for (Row &row : m_rows)
                if (row[i].isValid())
                    row[i] = parseStoredDate(row[i].toString());
        }
        m_fields[i]->m_kind = kind;
    }
}

int Dataset::ReadEachRow(const std::function<void(const QVariant *values)> &visit)
{
    if (Active())
        throw Error(QStringLiteral("Il dataset è già aperto."));
    const std::unique_ptr<Statement> statement = prepareSelect(m_connection, m_sql.Text());
    describeColumns(statement->get());
    return stepRows(statement->get(), [&visit](Row &row) { visit(row.data()); });
}

void Dataset::Close()
{
    if (!Active())
        return;
    m_state = DatasetState::Inactive;
    m_rows.clear();
    m_deleted.clear();
    m_view.clear();
    m_buffer.clear();
    m_filter.reset();
    m_current = -1;
    m_eof = m_bof = true;
    notifyLayout();
    Q_EMIT stateChanged();
}

void Dataset::Requery()
{
    requireActive();
    // A pending edit is written first; one the database rejects is dropped,
    // as a reopen would. Filter and sort stay.
    try {
        postIfEditing();
    } catch (const Error &) {
    }
    m_buffer.clear();
    m_state = DatasetState::Inactive;
    m_rows.clear();
    m_deleted.clear();
    m_view.clear();
    try {
        Open();
    } catch (...) {
        notifyLayout();
        Q_EMIT stateChanged();
        throw;
    }
}

void Dataset::requireActive() const
{
    if (!Active())
        throw Error(QStringLiteral("Operazione non consentita su un dataset chiuso."));
}

// --- filter and sort ----------------------------------------------------------

void Dataset::compileFilter()
{
    m_filter.reset();
    if (!Active() || m_filterText.trimmed().isEmpty())
        return;
    QVector<FilterColumn> columns;
    for (const auto &field : m_fields)
        columns.append(FilterColumn{field->m_name, field->m_kind});
    m_filter = CompiledFilter::compile(m_filterText, columns);
}

void Dataset::setFilter(const QString &text)
{
    postIfEditing();
    const QString previous = m_filterText;
    m_filterText = text;
    if (!Active())
        return;
    try {
        compileFilter();
    } catch (...) {
        m_filterText = previous;
        compileFilter();
        throw;
    }
    if (m_filtered) {
        rebuildView();
        resetCursor();
        notifyLayout();
    }
}

void Dataset::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    postIfEditing();
    m_filtered = filtered;
    if (Active()) {
        rebuildView();
        resetCursor();
        notifyLayout();
    }
}

void Dataset::setSort(const QString &text)
{
    std::vector<std::pair<int, bool>> keys;
    if (Active()) {
        for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QStringList words = part.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.isEmpty())
                continue;
            bool descending = false;
            if (words.size() > 1) {
                const QString direction = words.last().toUpper();
                if (direction == QLatin1String("DESC") || direction == QLatin1String("ASC")) {
                    descending = direction == QLatin1String("DESC");
                    words.removeLast();
                }
            }
            QString name = words.join(QLatin1Char(' '));
            if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
                name = name.mid(1, name.size() - 2);
            Field *field = FindField(name);
            if (!field)
                throw Error(QStringLiteral("Ordinamento non valido: il campo \"%1\" non esiste.").arg(name));
            keys.emplace_back(field->m_index, descending);
        }
    }
    postIfEditing();
    m_sortText = text;
    m_sortKeys = std::move(keys);
    if (Active() && !m_view.empty()) {
        const Bookmark keep = GetBookmark();
        if (m_sortKeys.empty())
            std::sort(m_view.begin(), m_view.end()); // back to the query's order
        else
            applySort();
        setCursor(std::max(0, indexOfBookmark(keep)));
        notifyLayout();
    }
}

void Dataset::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    const bool useFilter = m_filtered && m_filter;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_deleted[i])
            continue;
        if (useFilter && !m_filter->matches(m_rows[i].data()))
            continue;
        m_view.push_back(i);
    }
    applySort();
}

void Dataset::applySort()
{
    if (m_sortKeys.empty())
        return;
    // Text keys are folded once per row, not once per comparison.
    std::vector<std::vector<QString>> textKeys(m_sortKeys.size());
    std::vector<FieldKind> kinds;
    for (size_t k = 0; k < m_sortKeys.size(); ++k) {
        const int column = m_sortKeys[k].first;
        kinds.push_back(m_fields[column]->m_kind);
        if (!isTextKind(kinds.back()))
            continue;
        textKeys[k].resize(m_rows.size());
        for (int row : m_view) {
            const QVariant &v = m_rows[row][column];
            if (v.isValid())
                textKeys[k][row] = sortKey(v.toString());
        }
    }
    std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        for (size_t k = 0; k < m_sortKeys.size(); ++k) {
            const int column = m_sortKeys[k].first;
            int c;
            if (!textKeys[k].empty()) {
                const bool aNull = !m_rows[a][column].isValid(), bNull = !m_rows[b][column].isValid();
                c = aNull || bNull ? (aNull == bNull ? 0 : (aNull ? -1 : 1))
                                   : textKeys[k][a].compare(textKeys[k][b]);
            } else {
                c = compareValues(m_rows[a][column], m_rows[b][column], kinds[k]);
            }
            if (m_sortKeys[k].second)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

// --- navigation -------------------------------------------------------------

int Dataset::RecordCount() const
{
    return Active() ? int(m_view.size()) : 0;
}

void Dataset::resetCursor()
{
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
}

void Dataset::setCursor(int index)
{
    if (m_view.empty()) {
        m_current = -1;
        m_bof = m_eof = true;
        return;
    }
    m_current = std::clamp(index, 0, int(m_view.size()) - 1);
    m_bof = m_eof = false;
}

void Dataset::First()
{
    requireActive();
    postIfEditing();
    resetCursor();
    notifyRow();
}

void Dataset::Last()
{
    requireActive();
    postIfEditing();
    setCursor(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
    notifyRow();
}

void Dataset::Next()
{
    requireActive();
    postIfEditing();
    if (m_current + 1 < int(m_view.size())) {
        ++m_current;
        m_bof = false;
        m_eof = false;
        notifyRow();
    } else {
        m_eof = true;
    }
}

void Dataset::Prior()
{
    requireActive();
    postIfEditing();
    if (m_current > 0) {
        --m_current;
        m_bof = false;
        m_eof = false;
        notifyRow();
    } else {
        m_bof = true;
    }
}

void Dataset::moveTo(int index)
{
    requireActive();
    if (index == m_current && m_state == DatasetState::Browse)
        return;
    postIfEditing();
    setCursor(index);
    notifyRow();
}

bool Dataset::Locate(const QString &fieldName, const QVariant &value)
{
    requireActive();
    Field *field = FieldByName(fieldName);
    postIfEditing();
    QVariant wanted;
    try {
        wanted = convertToKind(value, field->m_kind);
    } catch (const Error &) {
        return false; // a value the column cannot hold matches no row
    }
    if (!wanted.isValid())
        return false;
    const int column = field->m_index;
    const bool text = isTextKind(field->m_kind);
    for (int i = 0; i < int(m_view.size()); ++i) {
        const QVariant &cell = m_rows[m_view[i]][column];
        if (!cell.isValid())
            continue;
        const bool match = text ? cell.toString() == wanted.toString()
                                : compareValues(cell, wanted, field->m_kind) == 0;
        if (match) {
            setCursor(i);
            notifyRow();
            return true;
        }
    }
    return false;
}

// A bookmark names the opening of the dataset besides the row, so one kept
// from before a requery or a reopen never stands for another record.
Dataset::Bookmark Dataset::bookmarkOf(int storage) const
{
    return (m_opening << 32) | Bookmark(storage);
}

Dataset::Bookmark Dataset::GetBookmark() const
{
    return m_current >= 0 && m_current < int(m_view.size()) ? bookmarkOf(m_view[m_current]) : -1;
}

bool Dataset::BookmarkValid(Bookmark bookmark) const
{
    return indexOfBookmark(bookmark) >= 0; // deleted rows are never in the view
}

void Dataset::GotoBookmark(Bookmark bookmark)
{
    requireActive();
    const int index = indexOfBookmark(bookmark);
    if (index < 0)
        throw Error(QStringLiteral("Record non trovato."));
    postIfEditing();
    setCursor(index);
    notifyRow();
}

int Dataset::indexOfBookmark(Bookmark bookmark) const
{
    if (bookmark < 0 || (bookmark >> 32) != m_opening)
        return -1;
    const auto it = std::find(m_view.begin(), m_view.end(), int(bookmark & 0xFFFFFFFF));
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

QVariant Dataset::valueAt(int index, int fieldIndex) const
{
    if (index < 0 || index >= int(m_view.size()) || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    if (index == m_current && (m_state == DatasetState::Edit || m_state == DatasetState::Insert))
        return m_buffer[fieldIndex];
    return m_rows[m_view[index]][fieldIndex];
}

Dataset::Bookmark Dataset::bookmarkAt(int index) const
{
    return index >= 0 && index < int(m_view.size()) ? bookmarkOf(m_view[index]) : -1;
}

// --- fields -------------------------------------------------------------------

Field *Dataset::FindField(const QString &name) const
{
    for (const auto &field : m_fields)
        if (field->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field *Dataset::FieldByName(const QString &name) const
{
    Field *field = FindField(name);
    if (!field)
        throw Error(QStringLiteral("Campo \"%1\" non trovato.").arg(name));
    return field;
}

QVariant Dataset::currentValue(int fieldIndex) const
{
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return m_buffer[fieldIndex];
    if (m_current < 0 || m_current >= int(m_view.size()))
        return {};
    return m_rows[m_view[m_current]][fieldIndex];
}

void Dataset::setCurrentValue(int fieldIndex, const QVariant &value)
{
    requireActive();
    Field &field = *m_fields[fieldIndex];
    if (field.m_readOnly)
        throw Error(QStringLiteral("Il campo \"%1\" non può essere modificato.").arg(field.m_name));
    QVariant converted;
    try {
        converted = convertToKind(value, field.m_kind);
    } catch (const Error &e) {
        throw Error(QStringLiteral("Campo \"%1\": %2").arg(field.m_name, e.message()));
    }
    if (m_state == DatasetState::Browse)
        Edit();
    m_buffer[fieldIndex] = converted;
    notifyData(fieldIndex);
}

// --- editing --------------------------------------------------------------------

void Dataset::setState(DatasetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (m_disableCount == 0)
        Q_EMIT stateChanged();
    else
        m_pendingNotify = true;
}

void Dataset::postIfEditing()
{
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        Post();
}

void Dataset::Insert()
{
    requireActive();
    if (m_state == DatasetState::Insert)
        return;
    postIfEditing();
    // The new row is shown where the cursor stands, as the grid expects.
    const int storage = int(m_rows.size());
    m_rows.emplace_back(m_fields.size());
    m_deleted.push_back(false);
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->m_kind == FieldKind::YesNo && !m_fields[i]->m_readOnly)
            m_rows.back()[i] = false;
    const int position = m_current < 0 ? 0 : m_current;
    m_view.insert(m_view.begin() + position, storage);
    setCursor(position);
    m_buffer = m_rows.back();
    notifyLayout();
    setState(DatasetState::Insert);
}

void Dataset::Edit()
{
    requireActive();
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    if (m_view.empty()) {
        Insert();
        return;
    }
    m_buffer = m_rows[m_view[m_current]];
    setState(DatasetState::Edit);
}

void Dataset::Cancel()
{
    if (m_state == DatasetState::Insert) {
        const int storage = m_view[m_current];
        m_deleted[storage] = true;
        m_view.erase(m_view.begin() + m_current);
        m_buffer.clear();
        setCursor(m_current);
        m_state = DatasetState::Browse;
        notifyLayout();
        Q_EMIT stateChanged();
        return;
    }
    if (m_state == DatasetState::Edit) {
        m_buffer.clear();
        setState(DatasetState::Browse);
        notifyData(-1);
    }
}

void Dataset::UpdateRecord()
{
    requireActive();
    Q_EMIT updateRecordRequested();
}

void Dataset::Post()
{
    requireActive();
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return;
    Q_EMIT updateRecordRequested();
    writeBuffer();
    m_rows[m_view[m_current]] = m_buffer;
    m_buffer.clear();
    m_state = DatasetState::Browse;
    if (m_disableCount == 0) {
        Q_EMIT stateChanged();
        Q_EMIT dataChanged(-1);
    } else {
        m_pendingNotify = true;
    }
}

int Dataset::keyFieldOf(const QString &table) const
{
    for (const auto &field : m_fields)
        if (field->m_isKey && field->m_originTable == table)
            return field->m_index;
    return -1;
}

QString Dataset::insertTable() const
{
    // A new row goes into the table that owns most of the columns.
    QString best;
    int bestCount = 0;
    for (const auto &field : m_fields) {
        if (field->m_readOnly)
            continue;
        int count = 0;
        for (const auto &other : m_fields)
            count += !other->m_readOnly && other->m_originTable == field->m_originTable;
        if (count > bestCount) {
            best = field->m_originTable;
            bestCount = count;
        }
    }
    return best;
}

// Writes the edit buffer to the base tables inside a savepoint, so a failure
// leaves the database as it was and the buffer as the user typed it; then
// reads the row back so defaults, counters and computed columns show.
void Dataset::writeBuffer()
{
    sqlite3 *handle = m_connection->handle();
    const Row &original = m_rows[m_view[m_current]];
    const bool inserting = m_state == DatasetState::Insert;

    QStringList tables;
    for (const auto &field : m_fields)
        if (!field->m_readOnly && !tables.contains(field->m_originTable))
            tables.append(field->m_originTable);
    const QString newRowTable = inserting ? insertTable() : QString();
    if (inserting && newRowTable.isEmpty())
        throw Error(QStringLiteral("Impossibile inserire un record: la query non è aggiornabile."));

    m_connection->executeNative(QStringLiteral("SAVEPOINT dataset_post"));
    try {
        for (const QString &table : tables) {
            std::vector<int> columns;
            for (const auto &field : m_fields) {
                if (field->m_readOnly || field->m_originTable != table)
                    continue;
                const QVariant &value = m_buffer[field->m_index];
                if (inserting ? value.isValid() : !sameValue(value, original[field->m_index]))
                    columns.push_back(field->m_index);
            }
            const int key = keyFieldOf(table);
            if (inserting && table == newRowTable) {
                QStringList names, marks;
                for (int c : columns) {
                    names.append(quoteName(m_fields[c]->m_originColumn));
                    marks.append(QStringLiteral("?"));
                }
                const QString sql = columns.empty()
                    ? QStringLiteral("insert into %1 default values").arg(quoteName(table))
                    : QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(quoteName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
                Statement insert(handle, sql);
                for (size_t i = 0; i < columns.size(); ++i)
                    bindValue(insert.get(), int(i) + 1, m_buffer[columns[i]], m_fields[columns[i]]->m_kind);
                insert.run();
                if (key >= 0 && !m_buffer[key].isValid())
                    m_buffer[key] = qint64(sqlite3_last_insert_rowid(handle));
                continue;
            }
            if (columns.empty() || inserting)
                continue;
            if (key < 0)
                throw Error(QStringLiteral("Impossibile salvare: la tabella \"%1\" non ha una chiave nella query.")
                                .arg(table));
            QStringList sets;
            for (int c : columns)
                sets.append(quoteName(m_fields[c]->m_originColumn) + QStringLiteral(" = ?"));
            Statement update(handle, QStringLiteral("update %1 set %2 where %3 = ?")
                                         .arg(quoteName(table), sets.join(QStringLiteral(", ")),
                                              quoteName(m_fields[key]->m_originColumn)));
            int position = 1;
            for (int c : columns)
                bindValue(update.get(), position++, m_buffer[c], m_fields[c]->m_kind);
            bindValue(update.get(), position, original[key], m_fields[key]->m_kind);
            update.run();
            if (sqlite3_changes(handle) == 0)
                throw Error(QStringLiteral("il record è stato eliminato da un'altra postazione."));
        }
        m_connection->executeNative(QStringLiteral("RELEASE dataset_post"));
    } catch (const Error &e) {
        // When the engine has already undone the whole transaction (a full
        // disk, an I/O error) there is no savepoint left to return to.
        if (m_connection->inTransaction()) {
            m_connection->executeNative(QStringLiteral("ROLLBACK TO dataset_post"));
            m_connection->executeNative(QStringLiteral("RELEASE dataset_post"));
        }
        throw Error(QStringLiteral("Impossibile salvare il record: %1").arg(e.message()));
    }

    if (m_rereadKey >= 0 && m_buffer[m_rereadKey].isValid()) {
        Row fresh = rereadRow(m_buffer[m_rereadKey]);
        if (!fresh.empty())
            m_buffer = std::move(fresh);
    }
}

Dataset::Row Dataset::rereadRow(const QVariant &key) const
{
    Statement statement(m_connection->handle(), m_rereadSql);
    bindValue(statement.get(), 1, key, m_fields[m_rereadKey]->m_kind);
    if (sqlite3_step(statement.get()) != SQLITE_ROW || sqlite3_column_count(statement.get()) != int(m_fields.size()))
        return {};
    Row row(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const bool known = !m_fields[i]->m_readOnly;
        row[i] = readCell(statement.get(), int(i), m_fields[i]->m_kind, known);
        if (!known && m_fields[i]->m_kind == FieldKind::DateTime && looksLikeStoredDate(row[i]))
            row[i] = parseStoredDate(row[i].toString());
    }
    return row;
}

void Dataset::Delete()
{
    requireActive();
    if (m_state == DatasetState::Insert) {
        Cancel();
        return;
    }
    if (m_view.empty())
        throw Error(QStringLiteral("Impossibile eliminare: nessun record presente."));
    if (m_state == DatasetState::Edit)
        Post();
    const Row &row = m_rows[m_view[m_current]];
    const QString table = insertTable();
    const int key = keyFieldOf(table);
    if (key < 0)
        throw Error(QStringLiteral("Impossibile eliminare: la query non è aggiornabile."));
    Statement statement(m_connection->handle(), QStringLiteral("delete from %1 where %2 = ?")
                                                    .arg(quoteName(table), quoteName(m_fields[key]->m_originColumn)));
    bindValue(statement.get(), 1, row[key], m_fields[key]->m_kind);
    statement.run();
    m_deleted[m_view[m_current]] = true;
    m_view.erase(m_view.begin() + m_current);
    setCursor(m_current);
    notifyLayout();
}

// --- notifications -----------------------------------------------------------

void Dataset::DisableControls()
{
    ++m_disableCount;
}

void Dataset::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        m_pendingNotify = false;
        Q_EMIT layoutChanged();
        Q_EMIT stateChanged();
    }
}

void Dataset::notifyRow()
{
    if (m_disableCount > 0)
        m_pendingNotify = true;
    else
        Q_EMIT rowChanged();
}

void Dataset::notifyData(int field)
{
    if (m_disableCount > 0)
        m_pendingNotify = true;
    else
        Q_EMIT dataChanged(field);
}

void Dataset::notifyLayout()
{
    if (m_disableCount > 0)
        m_pendingNotify = true;
    else
        Q_EMIT layoutChanged();
}

// --- Command ---------------------------------------------------------------------

std::unique_ptr<Dataset> Command::Execute(int *rowsAffected)
{
    if (!m_connection || !m_connection->Connected())
        throw Error(QStringLiteral("Connessione al database non aperta."));
    const QString translated = translateJetSql(CommandText);
    bool returnsRows;
    {
        Statement probe(m_connection->handle(), translated);
        returnsRows = sqlite3_column_count(probe.get()) > 0 && sqlite3_stmt_readonly(probe.get());
    }
    if (!returnsRows) {
        const int changed = m_connection->executeNative(translated);
        if (rowsAffected)
            *rowsAffected = changed;
        return nullptr;
    }
    auto dataset = std::make_unique<Dataset>(m_connection);
    dataset->SQL().Add(CommandText);
    dataset->Open();
    if (rowsAffected)
        *rowsAffected = 0;
    return dataset;
}

} // namespace db
