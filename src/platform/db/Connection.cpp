#include "platform/db/Connection.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/JetSql.h"
#include "platform/db/Workgroup.h"

#include <QDir>
#include <QFileInfo>

namespace db {

namespace {

QString engineMessage(sqlite3 *handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

// One value from `from` to the ";" that ends it. A value is quoted only when
// it starts with a double quote or an apostrophe (the same quote doubled
// inside stands for one), so it may hold ";"; a quote anywhere else is part
// of the value, as in a folder named "Documenti dell'ambulatorio".
QString readValue(const QString &text, qsizetype &from)
{
    while (from < text.size() && text[from].isSpace())
        ++from;
    const QChar quote = from < text.size() ? text[from] : QChar();
    const bool quoted = quote == u'\'' || quote == u'"';
    QString value;
    if (quoted) {
        for (++from; from < text.size(); ++from) {
            if (text[from] != quote)
                value.append(text[from]);
            else if (from + 1 < text.size() && text[from + 1] == quote)
                value.append(text[++from]);
            else
                break;
        }
    }
    const qsizetype end = text.indexOf(QLatin1Char(';'), from);
    if (!quoted)
        value = text.mid(from, end < 0 ? -1 : end - from).trimmed();
    from = end < 0 ? text.size() : end + 1;
    return value;
}

} // namespace

ConnectionProperties parseConnectionString(const QString &connectionString)
{
    ConnectionProperties properties;
    qsizetype pos = 0;
    while (pos < connectionString.size()) {
        const qsizetype equals = connectionString.indexOf(QLatin1Char('='), pos);
        const qsizetype semicolon = connectionString.indexOf(QLatin1Char(';'), pos);
        if (equals < 0)
            break;
        if (semicolon >= 0 && semicolon < equals) { // a part without a value
            pos = semicolon + 1;
            continue;
        }
        const QString key = connectionString.mid(pos, equals - pos).trimmed().toLower();
        pos = equals + 1;
        const QString value = readValue(connectionString, pos);
        if (key == QLatin1String("data source"))
            properties.dataSource = value;
        else if (key == QLatin1String("user id"))
            properties.userId = value;
        else if (key == QLatin1String("password"))
            properties.password = value;
        else if (key == QLatin1String("jet oledb:system database"))
            properties.systemDatabase = value;
    }
    return properties;
}

Connection::Connection() = default;

Connection::~Connection()
{
    Close();
    // Datasets that outlive the connection must not reach back into it.
    const QList<Dataset *> datasets = m_datasets;
    for (Dataset *dataset : datasets)
        dataset->setConnection(nullptr);
}

void Connection::setConnectionString(const QString &connectionString)
{
    m_connectionString = connectionString;
}

void Connection::Open()
{
    if (m_engine)
        return;
    const ConnectionProperties p = parseConnectionString(m_connectionString);
    if (p.dataSource.isEmpty())
        throw Error(QStringLiteral("Stringa di connessione senza origine dati (Data Source)."));
    const QFileInfo file(p.dataSource);
    if (!file.exists())
        throw Error(QStringLiteral("Il database \"%1\" non esiste.").arg(QDir::toNativeSeparators(p.dataSource)));
    // The engine takes an empty file for an empty database and would fill
    // it at the first write; an empty file is a failed copy, never ours.
    if (file.isFile() && file.size() == 0)
        throw Error(QStringLiteral("Il file \"%1\" non è un database di questo sistema: è vuoto (0 byte), forse "
                                   "per una copia non riuscita.").arg(QDir::toNativeSeparators(p.dataSource)));
    const QString workgroup = p.systemDatabase.isEmpty()
        ? QFileInfo(p.dataSource).absolutePath() + QStringLiteral("/zor.mdw")
        : p.systemDatabase;
    checkWorkgroupAccount(workgroup, p.userId, p.password);

    // A connection belongs to the one thread that runs the forms, so the
    // engine need not lock around every call.
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(p.dataSource.toUtf8().constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = handle ? engineMessage(handle) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        throw Error(QStringLiteral("Impossibile aprire il database \"%1\": %2")
                        .arg(QDir::toNativeSeparators(p.dataSource), message));
    }
    sqlite3_busy_timeout(handle, BusyTimeoutMs);
    sqlite3_extended_result_codes(handle, 1);
    auto engine = std::make_unique<Engine>(handle);
    // A file shared by several workstations over a network share: the
    // rollback journal works there, WAL does not.
    engine->execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    // Check that the file is a database at all before anyone relies on it.
    engine->execute(QStringLiteral("select count(*) from sqlite_master"));
    registerJetFunctions(handle);
    m_engine = std::move(engine);
    m_databasePath = p.dataSource;
}

void Connection::Close()
{
    if (!m_engine)
        return;
    const QList<Dataset *> datasets = m_datasets;
    for (Dataset *dataset : datasets)
        dataset->Close();
    m_engine.reset();
    m_databasePath.clear();
}

Engine &Connection::openEngine() const
{
    if (!m_engine)
        throw Error(QStringLiteral("Connessione al database non aperta."));
    return *m_engine;
}

int Connection::Execute(const QString &jetSql)
{
    return openEngine().execute(translated(jetSql));
}

namespace {

// Translations a connection keeps of each kind.
constexpr qsizetype KeptTranslations = 512;

QString translatedOnce(QHash<QString, QString> &kept, const QString &jetSql, QString (*translate)(const QString &))
{
    const auto found = kept.constFind(jetSql);
    if (found != kept.cend())
        return *found;
    QString sqlite = translate(jetSql);
    if (kept.size() >= KeptTranslations)
        kept.clear();
    kept.insert(jetSql, sqlite);
    return sqlite;
}

} // namespace

QString Connection::translated(const QString &jetSql)
{
    return translatedOnce(m_translations[0], jetSql, translateJetSql);
}

QString Connection::translatedWithoutTopLevelLimit(const QString &jetSql)
{
    return translatedOnce(m_translations[1], jetSql, translateJetSqlWithoutTopLevelLimit);
}

void Connection::ExecuteScript(const QString &jetScript)
{
    openEngine().executeScript(translateJetScript(jetScript));
}

int Connection::executeNative(const QString &sqliteSql)
{
    return openEngine().execute(sqliteSql);
}

namespace {

void bindAll(Statement &statement, const QVariantList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        statement.bind(int(i) + 1, values.at(i));
}

} // namespace

int Connection::executeBound(const QString &sqliteSql, const QVariantList &values)
{
    const Engine &engine = openEngine();
    Statement statement(engine, sqliteSql);
    bindAll(statement, values);
    statement.run();
    return engine.changes();
}

std::vector<Row> Connection::rowsBound(const QString &sqliteSql, const QVariantList &values,
                                      const std::vector<FieldKind> &kinds)
{
    Statement statement(openEngine(), sqliteSql);
    bindAll(statement, values);
    if (int(kinds.size()) != statement.columnCount())
        throw Error(QStringLiteral("La query dà %1 colonne, non %2.").arg(statement.columnCount()).arg(kinds.size()));
    RowFormat format(kinds, std::vector<char>(kinds.size(), 1));
    std::vector<Row> rows;
    while (statement.step()) {
        Row &row = rows.emplace_back(kinds.size());
        statement.readRow(row, format);
    }
    return rows;
}

qint64 Connection::lastInsertId() const
{
    return openEngine().lastInsertId();
}

void Connection::BeginTrans()
{
    executeNative(QStringLiteral("BEGIN IMMEDIATE"));
}

void Connection::CommitTrans()
{
    executeNative(QStringLiteral("COMMIT"));
}

void Connection::RollbackTrans()
{
    if (inTransaction())
        executeNative(QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const
{
    return m_engine && m_engine->inTransaction();
}

void Connection::attach(Dataset *dataset)
{
    if (!m_datasets.contains(dataset))
        m_datasets.append(dataset);
}

void Connection::detach(Dataset *dataset)
{
    m_datasets.removeAll(dataset);
}

} // namespace db
