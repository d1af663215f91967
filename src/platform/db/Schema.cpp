/*
 * Creates a SQLite database from table definitions and fills it through the caller's seed
 * function. createDatabase does all the work on a scratch file, in one transaction, and renames
 * the file at the end. NewDatabase owns the connection and reaches the seed as a SeedWriter. A
 * failed statement throws, which closes the connection before the scratch files are removed.
 */
#include "platform/db/Schema.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <functional>

#include <sqlite3.h>

namespace db {

namespace {

using K = FieldKind;

QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

QString columnSql(const TableDef &table, const ColumnDef &column)
{
    QString sql = quoted(column.name) + QLatin1Char(' ')
        + declaredTypeOf(column.kind, column.textSize);
    const bool isKey = column.name == table.key;
    switch (column.kind) {
    // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, so the declared type of a
    // Counter must be INTEGER. This column is the primary key whatever the table's key says.
    case K::Counter:
        return sql + QLatin1String(" PRIMARY KEY AUTOINCREMENT");
    case K::Text:
    case K::Memo:
        // Indexes on the column take over this collation, so comparisons that ignore the case of
        // plain letters can use them.
        return sql + QLatin1String(" COLLATE NOCASE");
    case K::YesNo:
        // An insert that leaves the column out stores 0, and an explicit Null is refused.
        return sql + QLatin1String(" NOT NULL DEFAULT 0");
    default:
        return isKey ? sql + QLatin1String(" PRIMARY KEY") : sql;
    }
}

QString createIndexSql(const TableDef &table, const QStringList &columns)
{
    QStringList quotedColumns;
    for (const QString &column : columns)
        quotedColumns.append(quoted(column));
    // Index names are shared by the whole database, hence the table name in them: columns A and B
    // of table T give ix_T_A_B.
    const QString name = QStringLiteral("ix_%1_%2").arg(table.name, columns.join(QLatin1Char('_')));
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(quoted(name), quoted(table.name), quotedColumns.join(QLatin1String(", ")));
}

class NewDatabase final : public SeedWriter {
public:
    explicit NewDatabase(const QString &path) : m_path(path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            fail();
    }
    ~NewDatabase() { sqlite3_close(m_handle); }
    NewDatabase(const NewDatabase &) = delete;
    NewDatabase &operator=(const NewDatabase &) = delete;

    void exec(const QString &sql) override
    {
        if (sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

    void run(const QString &sql, const QVariantList &values) override
    {
        // A batch of one row; an empty value list still runs the statement once.
        runForEach(sql, {values});
    }

    // Prepares once and runs once per row, binding values by position. The text must hold a single
    // statement that returns no rows, since any result but SQLITE_DONE counts as a failure.
    void runForEach(const QString &sql, const QList<QVariantList> &rows) override
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_handle, sql.toUtf8().constData(), -1, &statement, nullptr)
            != SQLITE_OK)
            fail();
        for (const QVariantList &values : rows) {
            for (int i = 0; i < values.size(); ++i)
                bind(statement, i + 1, values[i]);
            const int rc = sqlite3_step(statement);
            sqlite3_reset(statement);
            // Without this, a row with fewer values than the one before would inherit that row's
            // last ones.
            sqlite3_clear_bindings(statement);
            if (rc != SQLITE_DONE) {
                // fail() throws, so the statement must be released first; SQLite refuses to close
                // a connection that still has one.
                sqlite3_finalize(statement);
                fail();
            }
        }
        sqlite3_finalize(statement);
    }

private:
    // Only an invalid or nullptr variant becomes NULL; a null QString is stored as empty text.
    static void bind(sqlite3_stmt *statement, int position, const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            sqlite3_bind_null(statement, position);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
            sqlite3_bind_int64(statement, position, value.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(statement, position, value.toDouble());
            break;
        default:
            // SQLITE_TRANSIENT makes SQLite copy the text, as the temporary UTF-8 bytes are gone
            // once this call ends.
            sqlite3_bind_text(statement, position, value.toString().toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
        }
    }

    [[noreturn]] void fail()
    {
        // The handle is null when SQLite could not allocate the connection, and then there is no
        // message to read.
        const QString engine = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle))
                                        : QStringLiteral("memoria insufficiente");
        throw Error(QStringLiteral("Impossibile creare il database \"%1\": %2")
                        .arg(QDir::toNativeSeparators(m_path), engine));
    }

    QString m_path;
    sqlite3 *m_handle = nullptr;
};

void createTables(NewDatabase &database, const QList<TableDef> &tables)
{
    for (const TableDef &table : tables) {
        database.exec(createTableSql(table));
        for (const QStringList &index : table.indexes)
            database.exec(createIndexSql(table, index));
    }
}

void removeScratch(const QString &path)
{
    QFile::remove(path);
    // A journal left by an interrupted run could otherwise be rolled back into the new file of the
    // same name.
    QFile::remove(path + QLatin1String("-journal"));
}

} // namespace

// The pointer leads into the table's own column list, so it lasts only while that list is
// unchanged; null when no name matches.
const ColumnDef *TableDef::column(const QString &name) const
{
    for (const ColumnDef &c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QString createTableSql(const TableDef &table)
{
    QStringList columns;
    for (const ColumnDef &column : table.columns)
        columns.append(columnSql(table, column));
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoted(table.name), columns.join(QLatin1String(", ")));
}

void createDatabase(const QString &path, const QList<TableDef> &tables,
                    const std::function<void(SeedWriter &)> &seed)
{
    if (QFileInfo::exists(path))
        throw Error(QStringLiteral("Il database \"%1\" esiste già.")
                        .arg(QDir::toNativeSeparators(path)));
    // Built under another name and renamed when complete, so a failure
    // never leaves a half-made database where the programs look for one.
    const QString scratch = path + QLatin1String(".nuovo");
    // SQLite would open a leftover scratch file as it is, and creating the tables again would
    // fail.
    removeScratch(scratch);
    try {
        {
            // The inner block closes the connection before the rename, which Windows refuses on an
            // open file.
            NewDatabase database(scratch);
            // Comes before BEGIN because SQLite cannot change the journal mode inside a
            // transaction.
            database.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            database.exec(QStringLiteral("BEGIN"));
            createTables(database, tables);
            // The seed runs inside the open transaction, so it must not issue BEGIN or COMMIT
            // itself.
            seed(database);
            database.exec(QStringLiteral("COMMIT"));
        }
        // QFile::rename does not overwrite, so a database that appeared at the path in the
        // meantime is kept and this fails.
        if (!QFile::rename(scratch, path))
            throw Error(QStringLiteral("Impossibile creare il database \"%1\".")
                            .arg(QDir::toNativeSeparators(path)));
    } catch (...) {
        removeScratch(scratch);
        throw;
    }
}

} // namespace db
