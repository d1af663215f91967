/*
 * Builds a database and its workgroup file in a temporary folder and gives two ways in: a
 * connection through the program's database layer, and direct SQLite calls for fixture rows and
 * checks. Each direct call opens its own handle and closes it on return, also when it throws.
 */
#include "TestDatabase.h"

#include "platform/db/DbError.h"
#include "core/schema/SystemTables.h"
#include "platform/db/Workgroup.h"

#include <sqlite3.h>
#include <stdexcept>

TestDatabase::TestDatabase(ReferenceData data)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    CreateSystemDatabase(path(), data);
    db::createWorkgroupFile(folder() + QStringLiteral("zor.mdw"), account(), account());
}

QString TestDatabase::connectionString() const
{
    // The account name serves as user and password, matching the workgroup file made in the
    // constructor. folder() ends in a slash, so the file name follows directly.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=%1;Data Source=%2;Password=%1;"
                          "Mode=Share Deny None;Jet OLEDB:System database=%3zor.mdw;")
        .arg(account(), path(), folder());
}

std::unique_ptr<db::Connection> TestDatabase::connect() const
{
    auto connection = std::make_unique<db::Connection>();
    connection->setConnectionString(connectionString());
    connection->Open();
    return connection;
}

namespace {

struct Handle {
    sqlite3 *db = nullptr;
    explicit Handle(const QString &path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open fixture database");
        // Waits up to five seconds for another connection's lock before failing.
        sqlite3_busy_timeout(db, 5000);
    }
    ~Handle() { sqlite3_close(db); }
};

} // namespace

void TestDatabase::exec(const QString &sql) const
{
    Handle h(path());
    char *error = nullptr;
    if (sqlite3_exec(h.db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The text is copied before SQLite's buffer is freed.
        const std::string message = error ? error : "error";
        sqlite3_free(error);
        throw std::runtime_error(message + " in: " + sql.toStdString());
    }
}

QString TestDatabase::scalar(const QString &sql) const
{
    Handle h(path());
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(h.db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(h.db));
    QString result;
    // No row and a NULL value both give a null string.
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return result;
}
