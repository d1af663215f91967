/*
 * Runs SQL text on one SQLite handle and carries values between Qt types and the engine's cells. A
 * Statement borrows a prepared statement from the Engine by its exact text, binds, steps and reads
 * rows, then hands it back on destruction for the next use of that text. Engine::run takes another
 * path: it prepares, steps and finalizes each statement of a text in turn and keeps none. Both
 * paths report finished statements to statementRan, which empties the kept list after a schema
 * change. Rows leave through one template, readCell, which fills either a Row of variants or a
 * RowStore.
 */
#include "platform/db/Engine.h"

#include "platform/db/Dataset.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace db {

// Kept statements go first: sqlite3_close_v2 puts off the real close while a prepared statement is
// left. A Statement must not outlive its Engine, because its destructor hands the handle back
// here.
Engine::~Engine()
{
    forgetStatements();
    sqlite3_close_v2(m_handle);
}

namespace {

// A statement that may change what a query's columns are. Asked at the end
// of every writing statement: the text is not copied.
bool changesSchema(sqlite3_stmt *statement)
{
    const char *sql = sqlite3_sql(statement);
    while (*sql == ' ' || (*sql >= '\t' && *sql <= '\r'))
        ++sql;
    // Only the start of the text counts, in either letter case: "\n create index i ..." matches
    // once the blanks are skipped.
    return qstrnicmp(sql, "CREATE", 6) == 0 || qstrnicmp(sql, "DROP", 4) == 0 || qstrnicmp(sql, "ALTER", 5) == 0;
}

// Set while a script is prepared: notes a statement that begins, ends or
// splits a transaction, as the engine parsed it.
int noteTransactionControl(void *seen, int action, const char *, const char *, const char *, const char *)
{
    // SQLITE_TRANSACTION covers BEGIN, COMMIT and ROLLBACK; SQLITE_SAVEPOINT covers SAVEPOINT,
    // RELEASE and ROLLBACK TO.
    if (action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT)
        *static_cast<bool *>(seen) = true;
    // The statement is noted, not denied, so preparing succeeds and run() can quote it in its own
    // message.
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
    // Declared before the guard, so it is still alive when the guard takes away the authorizer
    // that holds its address.
    bool transactionControl = false;
    if (refuseTransactionControl)
        sqlite3_set_authorizer(m_handle, &noteTransactionControl, &transactionControl);
    const auto removeAuthorizer = qScopeGuard([this, refuseTransactionControl] {
        if (refuseTransactionControl)
            sqlite3_set_authorizer(m_handle, nullptr, nullptr);
    });
    // The tail pointer walks inside these bytes, so they must live as long as the loop.
    const QByteArray sql = sqliteSql.toUtf8();
    const char *tail = sql.constData();
    const char *end = tail + sql.size();
    int changed = 0;
    while (tail < end) {
        sqlite3_stmt *statement = nullptr;
        // Each statement is prepared after the one before it has run, so it can use a table just
        // created. For the same reason an error in the third statement comes when the first two
        // have already taken effect, unless the caller's transaction undoes them.
        if (sqlite3_prepare_v2(m_handle, tail, int(end - tail), &statement, &tail) != SQLITE_OK)
            throw engineError(m_handle);
        if (!statement)
            break; // only blanks or a comment remained
        // Checked between preparing and stepping: the refused statement itself never runs.
        if (transactionControl) {
            // Copied before finalizing, since the text belongs to the statement.
            const QString text = QString::fromUtf8(sqlite3_sql(statement)).trimmed();
            sqlite3_finalize(statement);
            throw Error(QStringLiteral("L'istruzione \"%1\" apre, chiude o divide una transazione e qui non è "
                                       "ammessa: lo script viene eseguito per intero in una sola transazione.")
                            .arg(text));
        }
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        // Both this question and statementRan need the statement alive, so they come before
        // sqlite3_finalize.
        const bool readOnly = sqlite3_stmt_readonly(statement);
        statementRan(statement);
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            throw engineError(m_handle);
        // A reading statement leaves the count alone: an UPDATE of 3 rows followed by a SELECT
        // returns 3.
        if (!readOnly)
            changed = sqlite3_changes(m_handle);
    }
    return changed;
}

sqlite3_stmt *Engine::takeStatement(const QByteArray &sql) const
{
    for (auto kept = m_kept.rbegin(); kept != m_kept.rend(); ++kept) {
        if (kept->sql == sql) {
            sqlite3_stmt *statement = kept->statement;
            // A reverse iterator's base() lies one element further on, so the next one's base() is
            // the element just found. Taking it out of the list makes the caller its only holder;
            // a nested use of the same text prepares a second statement.
            m_kept.erase(std::next(kept).base());
            return statement;
        }
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(m_handle, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        != SQLITE_OK)
        throw engineError(m_handle);
    // A text of blanks or comments prepares without error but yields no statement.
    if (!statement)
        throw Error(QStringLiteral("Nessuna istruzione SQL da eseguire."));
    return statement;
}

// Reset, a finished statement holds no lock of the file: other
// workstations can write while it waits here.
void Engine::keepStatement(QByteArray sql, sqlite3_stmt *statement) const
{
    if (!statement)
        return;
    sqlite3_reset(statement);
    // A reset leaves the bindings in place; without this a parameter left unbound next time would
    // carry the old value.
    sqlite3_clear_bindings(statement);
    // The list is in order of finishing, so with 64 kept the front one, idle the longest, makes
    // room.
    if (m_kept.size() == KeptStatements) {
        sqlite3_finalize(m_kept.front().statement);
        m_kept.erase(m_kept.begin());
    }
    m_kept.push_back({std::move(sql), statement});
}

// A kept statement would still describe the columns it was prepared with
// until its next step.
void Engine::statementRan(sqlite3_stmt *statement) const
{
    // The statement passed in is never in the kept list, as takeStatement removed it or run()
    // prepared it itself, so forgetting the others cannot finalize it.
    if (!sqlite3_stmt_readonly(statement) && changesSchema(statement))
        forgetStatements();
}

void Engine::forgetStatements() const
{
    for (const KeptStatement &kept : m_kept)
        sqlite3_finalize(kept.statement);
    m_kept.clear();
}

// Members are initialized in the order of the class, where m_sql stands before m_statement, so the
// text is ready when takeStatement reads it. If that throws, the destructor does not run and
// nothing is handed back.
Statement::Statement(const Engine &engine, const QString &sql)
    : m_engine(engine), m_handle(engine.handle()), m_sql(sql.toUtf8()), m_statement(engine.takeStatement(m_sql))
{
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    // Reached at the end and on failure, not on a row.
    m_engine.statementRan(m_statement);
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
    // Largest unit first and zero-padded, so comparing the texts in SQL follows time order.
    // Milliseconds are dropped.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void Statement::bind(int position, const QVariant &value)
{
    // Comes before the type switch because a null variant can still carry a type.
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
        // SQLITE_TRANSIENT makes the engine copy the bytes: the local array is gone before the
        // statement steps.
        sqlite3_bind_text(m_statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(m_statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    // Any other type goes by its text; a QDate becomes "2024-03-05", the short form
    // parseStoredParts also reads.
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
    // Asked for before the byte count, since this call may convert the cell and the count must be
    // that of the converted text.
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
    // A variant made from a type alone starts out marked null; the non-const data() call that
    // follows lifts the mark.
    cell = QVariant(QMetaType::fromType<Type>());
    *static_cast<Type *>(cell.data()) = std::forward<T>(value);
}

// Where a row's cells go: variants of a Row, one at a time.
class VariantCells {
public:
    VariantCells(Row &row, sqlite3_stmt *statement) : m_row(row), m_statement(statement) {}
    void null(int column) { m_row[column] = QVariant(); }
    void yesNo(int column, bool value) { m_row[column] = value; }
    void integer(int column, qint64 value) { m_row[column] = value; }
    void real(int column, double value) { m_row[column] = value; }
    void text(int column) { store(m_row[column], columnText(m_statement, column)); }
    void moment(int column, const QDate &date, const QTime &time) { m_row[column] = naiveDateTime(date, time); }
    void bytes(int column, const char *data, int size) { store(m_row[column], QByteArray(data, size)); }

private:
    Row &m_row;
    sqlite3_stmt *m_statement;
};

// Where a row's cells go: the next row of a store, texts decoded in place.
class StoreCells {
public:
    // Has the same member names as VariantCells, which is all readCell needs to write to either
    // without virtual calls.
    StoreCells(RowStore &rows, sqlite3_stmt *statement) : m_rows(rows), m_statement(statement) {}
    void null(int column) { m_rows.putNull(column); }
    void yesNo(int column, bool value) { m_rows.putBool(column, value); }
    void integer(int column, qint64 value) { m_rows.putInteger(column, value); }
    void real(int column, double value) { m_rows.putReal(column, value); }
    void text(int column)
    {
        const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        m_rows.putUtf8(column, utf8, sqlite3_column_bytes(m_statement, column));
    }
    void moment(int column, const QDate &date, const QTime &time)
    {
        m_rows.putMoment(column, RowStore::momentOf(date, time));
    }
    void bytes(int column, const char *data, int size) { m_rows.putValue(column, QByteArray(data, size)); }

private:
    RowStore &m_rows;
    sqlite3_stmt *m_statement;
};

// The date and time of the stored form "YYYY-MM-DD HH:MM:SS" (or its date
// alone), read by hand: this runs once per date cell of every row opened.
template <typename Char>
bool parseStoredParts(const Char *text, qsizetype size, QDate &date, QTime &time)
{
    bool ok = true;
    // Reads digits at a fixed place: "03" gives 0, then 0 * 10 + 3 = 3. Any other character clears
    // ok and yields 0.
    auto number = [&](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            const auto c = char16_t(text[i]);
            if (c < u'0' || c > u'9') {
                ok = false;
                return 0;
            }
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    // The length is settled first because the checks below read fixed positions.
    if (size != 19 && size != 10)
        return false;
    if (text[4] != Char('-') || text[7] != Char('-'))
        return false;
    date = QDate(number(0, 4), number(5, 2), number(8, 2));
    time = QTime(0, 0);
    if (size == 19) {
        if (text[10] != Char(' ') || text[13] != Char(':') || text[16] != Char(':'))
            return false;
        time = QTime(number(11, 2), number(14, 2), number(17, 2));
    }
    // ok is needed beside the validity checks: an hour "xx" reads as 0, which would make a valid
    // time.
    return ok && date.isValid() && time.isValid();
}

// One stored cell as the value type of its column's kind. A cell the kind
// cannot hold (junk text in a date column) stays as text, so a control can
// still show it.
template <typename Cells>
void readCell(Cells &cells, sqlite3_stmt *statement, int column, FieldKind kind, bool kindKnown)
{
    // Asked before any value is read, as a conversion may change the reported type.
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL) {
        // An empty cell of a known yes/no column reads as false; an expression's null stays null.
        if (kind == FieldKind::YesNo && kindKnown)
            cells.yesNo(column, false);
        else
            cells.null(column);
        return;
    }
    if (!kindKnown) {
        switch (storage) {
        case SQLITE_INTEGER: cells.integer(column, sqlite3_column_int64(statement, column)); return;
        case SQLITE_FLOAT: cells.real(column, sqlite3_column_double(statement, column)); return;
        // A blob leaves this switch and is read by the column's kind below.
        case SQLITE_BLOB: break;
        default: cells.text(column); return;
        }
    }
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        cells.text(column);
        return;
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Counter:
        // The engine may store a fraction in an integer column: 2.5 stays 2.5 and is not cut to 2.
        if (storage == SQLITE_INTEGER)
            cells.integer(column, sqlite3_column_int64(statement, column));
        else if (storage == SQLITE_FLOAT)
            cells.real(column, sqlite3_column_double(statement, column));
        else
            cells.text(column);
        return;
    case FieldKind::Double:
    case FieldKind::Currency:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            cells.real(column, sqlite3_column_double(statement, column));
        else
            cells.text(column);
        return;
    case FieldKind::YesNo:
        // Any number but zero is true, so 1 and -1 read alike.
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            cells.yesNo(column, sqlite3_column_double(statement, column) != 0.0);
        else
            cells.text(column);
        return;
    case FieldKind::DateTime: {
        QDate date;
        QTime time;
        // "05/03/2024" has the right length but no dash at position 4, so it stays text.
        if (storage == SQLITE_TEXT
            && parseStoredParts(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                sqlite3_column_bytes(statement, column), date, time))
            cells.moment(column, date, time);
        else
            cells.text(column);
        return;
    }
    case FieldKind::Binary: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        cells.bytes(column, data, sqlite3_column_bytes(statement, column));
        return;
    }
    }
}

} // namespace

void Statement::readRow(Row &row, RowFormat &format) const
{
    VariantCells cells(row, m_statement);
    // The row's size sets the loop: the caller sizes it beforehand, to no more columns than the
    // format has.
    for (int i = 0; i < int(row.size()); ++i)
        readCell(cells, m_statement, i, format.m_kinds[i], format.m_known[i]);
}

void Statement::readRow(RowStore &rows, RowFormat &format) const
{
    StoreCells cells(rows, m_statement);
    for (int i = 0; i < format.count(); ++i)
        readCell(cells, m_statement, i, format.m_kinds[i], format.m_known[i]);
    // Closes the row once each of its cells has been put.
    rows.endRow();
}

// The two lists run in parallel, one entry per column, and must be equally long.
RowFormat::RowFormat(std::vector<FieldKind> kinds, std::vector<char> known)
    : m_kinds(std::move(kinds)), m_known(std::move(known))
{
}

QDateTime parseStoredDate(const QString &text)
{
    QDate date;
    QTime time;
    if (!parseStoredParts(text.utf16(), text.size(), date, time))
        return {};
    return naiveDateTime(date, time);
}

bool looksLikeStoredDate(const QVariant &value)
{
    // Tests the shape only and requires the time part: "2024-99-99 00:00:00" matches here, yet
    // parseStoredDate returns an invalid value for it.
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return value.typeId() == QMetaType::QString && iso.match(value.toString()).hasMatch();
}

QString quoteName(const QString &name)
{
    QString quoted = name;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace db
