#pragma once

#include "platform/db/FieldKind.h"
#include "platform/db/Row.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

namespace db {

class Dataset;
class Engine;

// A table or column name quoted for the engine's own SQL (the texts that
// executeNative, executeBound and rowsBound take).
QString quoteName(const QString &name);

// The parts of a Jet-style connection string that this edition uses.
struct ConnectionProperties {
    QString dataSource;     // "Data Source": the database file
    QString userId;         // "User ID": the workgroup account
    QString password;       // "Password"
    QString systemDatabase; // "Jet OLEDB:System database": the workgroup file
};

// Reads "name=value;" pairs without regard to the case of the names; a
// value may be quoted with apostrophes when it starts with one. Unknown
// properties are ignored.
ConnectionProperties parseConnectionString(const QString &connectionString);

// The one connection to a database file (TADOConnection). The account of
// the connection string is checked against the workgroup file beside the
// database before the data is opened. Several workstations may share one
// file: the rollback journal and a busy timeout make a writer wait for
// another instead of failing.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setConnectionString(const QString &connectionString);
    QString connectionString() const { return m_connectionString; }

    void Open();  // throws db::Error
    void Close(); // closes every dataset of the connection too
    bool Connected() const { return m_engine != nullptr; }

    QString databasePath() const { return m_databasePath; }

    // Runs one Jet statement (translated), returns the rows it changed.
    int Execute(const QString &jetSql);
    // The SQLite text of a Jet text (translateJetSql), and the same without
    // the LIMIT of a top-level TOP. The texts recur (a lookup's query, the
    // same statement for every record of an import): each is translated
    // once. Throws db::Error for a text that cannot be translated.
    QString translated(const QString &jetSql);
    QString translatedWithoutTopLevelLimit(const QString &jetSql);
    // Runs a Jet script of several statements, split where the engine ends
    // each one; a statement that would begin, end or split a transaction is
    // refused before it runs. Meant to run inside the caller's transaction.
    void ExecuteScript(const QString &jetScript);
    // Runs SQLite SQL as it stands (the layer's own statements).
    int executeNative(const QString &sqliteSql);
    // Runs one SQLite statement with its values bound in order, never
    // written into the text, so the prepared statement is kept for the
    // next run of the same text (an import's per-record writes); the rows
    // it changed. Throws db::Error with the engine's message.
    int executeBound(const QString &sqliteSql, const QVariantList &values);
    // The rows of one SQLite query with its values bound, each cell as the
    // value type of its column's kind in `kinds` (a cell its kind cannot
    // hold stays as text). The statement is kept as executeBound's is.
    std::vector<Row> rowsBound(const QString &sqliteSql, const QVariantList &values,
                               const std::vector<FieldKind> &kinds);
    // The counter the connection's last insert gave.
    qint64 lastInsertId() const;

    // Transactions span every dataset and command of the connection.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;

    // How long a statement waits for another workstation's lock.
    static constexpr int BusyTimeoutMs = 15000;

    // The engine behind the connection, for the layer's own classes;
    // nullptr while closed.
    Engine *engine() const { return m_engine.get(); }

    // Datasets register themselves so that Close closes them.
    void attach(Dataset *dataset);
    void detach(Dataset *dataset);

private:
    Engine &openEngine() const; // throws when closed

    QString m_connectionString;
    QString m_databasePath;
    std::unique_ptr<Engine> m_engine;
    QList<Dataset *> m_datasets;
    // Jet text to SQLite text, with the top-level limit and without; a
    // full table starts again empty.
    QHash<QString, QString> m_translations[2];
};

} // namespace db
