#pragma once

// The SQLite engine behind a connection: the open handle, prepared
// statements, and how values cross between the layer and the engine's
// cells. Only the layer's own sources include this header; the forms see
// Connection and Dataset.

#include "platform/db/Connection.h"
#include "platform/db/EngineError.h"
#include "platform/db/FieldKind.h"
#include "platform/db/Row.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <sqlite3.h>
#include <vector>

namespace db {

// The open handle of a connection; closing it is the destructor's work.
class Engine {
public:
    explicit Engine(sqlite3 *handle) : m_handle(handle) {}
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    sqlite3 *handle() const { return m_handle; }

    // Runs every statement of a SQLite text; the rows the last writing
    // statement changed.
    int execute(const QString &sqliteSql);
    // Runs a script the same way, refusing before it runs any statement
    // that begins, ends or splits a transaction (BEGIN, COMMIT, END,
    // ROLLBACK, SAVEPOINT, RELEASE): the caller's transaction must span the
    // whole script. Throws db::Error naming the statement.
    void executeScript(const QString &sqliteSql);
    bool inTransaction() const { return !sqlite3_get_autocommit(m_handle); }
    qint64 lastInsertId() const { return sqlite3_last_insert_rowid(m_handle); }
    int changes() const { return sqlite3_changes(m_handle); }

    // Prepared statements of texts that recur (a lookup's query, the
    // statements of every record posted) are kept once finished, reset and
    // unbound, and handed out again for the same text. A statement in use is
    // never handed out twice; a change of the schema forgets them all.
    sqlite3_stmt *takeStatement(const QByteArray &sql) const; // throws db::Error
    void keepStatement(QByteArray sql, sqlite3_stmt *statement) const;
    // To be called when a statement has run to its end or failed, whichever
    // way it was run: one that may have changed the schema forgets the kept
    // ones.
    void statementRan(sqlite3_stmt *statement) const;

private:
    struct KeptStatement {
        QByteArray sql;
        sqlite3_stmt *statement;
    };
    static constexpr size_t KeptStatements = 64;
    int run(const QString &sqliteSql, bool refuseTransactionControl);
    void forgetStatements() const;

    sqlite3 *m_handle;
    mutable std::vector<KeptStatement> m_kept; // the most recently finished last
};

// Prepared statement that finalizes itself, whatever path leaves the scope.
class Statement {
public:
    Statement(const Engine &engine, const QString &sql);
    ~Statement() { m_engine.keepStatement(std::move(m_sql), m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_statement; }
    int columnCount() const { return sqlite3_column_count(m_statement); }

    void bind(int position, const QVariant &value);
    // True on a row, false at the end; the engine's message when it fails.
    bool step();
    // Steps to the end.
    void run();

    // The cells of the current row as the value types of their columns'
    // kinds; a column whose kind is not known takes the type it stores.
    void readRow(Row &row, class RowFormat &format) const;
    // The same cells added to `rows` as its next row.
    void readRow(RowStore &rows, RowFormat &format) const;

private:
    const Engine &m_engine;
    sqlite3 *m_handle;
    QByteArray m_sql;
    sqlite3_stmt *m_statement = nullptr;
};

// How the cells of a query's columns are read: their kinds, and whether
// each kind is known (an expression's is not).
class RowFormat {
public:
    RowFormat(std::vector<FieldKind> kinds, std::vector<char> known);
    int count() const { return int(m_kinds.size()); }

private:
    friend class Statement;
    std::vector<FieldKind> m_kinds;
    std::vector<char> m_known;
};

// The stored date form "YYYY-MM-DD HH:MM:SS" (or its date alone); an
// invalid QDateTime for any other text.
QDateTime parseStoredDate(const QString &text);
bool looksLikeStoredDate(const QVariant &value);
// The stored text of a date value.
QString storedDateText(const QDateTime &value);

} // namespace db
