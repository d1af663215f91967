// The engine's failures as users read them, met for real on a database of
// the full schema: the common ones framed in Italian, the engine's own
// words kept after them.
#include "TestDatabase.h"

#include "platform/db/DbError.h"
#include "platform/db/EngineError.h"

#include <QFile>
#include <QtTest>

#include <sqlite3.h>

// Qt Test runs these slots in the order they are declared. The slot ending in _data fills a table,
// and the slot of the same name runs once for each row of it. A test that needs a database makes
// its own TestDatabase instead of sharing one.
class TestEngineError : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statementsTheEngineRefuses_data();
    void statementsTheEngineRefuses();
    void aBusyDatabase();
    void aFileThatIsNoDatabase();
    void otherFailuresKeepTheEnginesWords();
};

void TestEngineError::statementsTheEngineRefuses_data()
{
    // The column names and types must match the QFETCH calls in statementsTheEngineRefuses(),
    // which look them up by name at run time.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing table") << QString() << "select * from EsamiX"
        << "La tabella \"EsamiX\" non esiste nel database. (no such table: EsamiX)";
    QTest::newRow("missing column") << QString() << "select Nessuno from Esami"
        << "Il campo \"Nessuno\" non esiste nella tabella o nella query. (no such column: Nessuno)";
    QTest::newRow("syntax") << QString() << "select * from Esami where where"
        << "L'istruzione SQL contiene un errore di sintassi. (near \"where\": syntax error)";
    // The setup already stores 'E1', so the statement's insert is the second one and breaks the
    // unique rule.
    QTest::newRow("duplicate") << "create table Doppi (Codice TEXT unique); insert into Doppi values ('E1')"
        << "insert into Doppi values ('E1')"
        << "Esiste già un record con lo stesso valore: i doppioni non sono ammessi. "
           "(UNIQUE constraint failed: Doppi.Codice)";
    QTest::newRow("required field") << "create table Obbligo (Codice TEXT not null)"
        << "insert into Obbligo values (null)"
        << "Un campo obbligatorio è rimasto vuoto. (NOT NULL constraint failed: Obbligo.Codice)";
    QTest::newRow("rule of a field") << "create table Regola (Eta INTEGER check (Eta >= 0))"
        << "insert into Regola values (-1)"
        << "Un valore non è ammesso per il suo campo. (CHECK constraint failed: Eta >= 0)";
    QTest::newRow("read-only") << "PRAGMA query_only = 1" << "delete * from Esami"
        << "Il database è in sola lettura: impossibile salvare le modifiche. "
           "(attempt to write a readonly database)";
}

void TestEngineError::statementsTheEngineRefuses()
{
    QFETCH(QString, setup);
    QFETCH(QString, statement);
    QFETCH(QString, message);
    const TestDatabase database;
    const std::unique_ptr<db::Connection> connection = database.connect();
    // The setup runs outside the try block, so an error in it is not mistaken for the refusal
    // under test.
    if (!setup.isEmpty())
        connection->executeNative(setup);
    try {
        connection->Execute(statement);
        QFAIL("the engine took the statement");
    } catch (const db::Error &error) {
        // The whole text is compared, so a change to the Italian sentence or to the engine's words
        // in brackets fails here.
        QCOMPARE(error.message(), message);
    }
}

// Another workstation in the middle of a save: the engine gives up at once
// here, where the programs wait a while first.
void TestEngineError::aBusyDatabase()
{
    const TestDatabase database;
    const std::unique_ptr<db::Connection> connection = database.connect();
    // The timeout belongs to this connection; at 0 SQLite reports the lock without retrying.
    connection->executeNative(QStringLiteral("PRAGMA busy_timeout = 0"));
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(database.path().toUtf8().constData(), &other), SQLITE_OK);
    // An exclusive transaction keeps readers out only when the database is not in WAL mode; under
    // WAL the select below would succeed and reach QFAIL.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        connection->Execute(QStringLiteral("select * from Esami"));
        QFAIL("the engine read a locked database");
    } catch (const db::Error &error) {
        QCOMPARE(error.message(), QStringLiteral("Il database è bloccato da un'altra postazione. Riprovare tra "
                                                 "poco. (database is locked)"));
    }
    // Closing the handle rolls back its open transaction and so releases the lock.
    sqlite3_close(other);
}

void TestEngineError::aFileThatIsNoDatabase()
{
    const TestDatabase database;
    QFile file(database.path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file must not be empty, because SQLite takes an empty file for a new database. These
    // bytes lack the header it looks for.
    file.write(QByteArray(4096, 'x'));
    file.close();
    try {
        // The error is expected from connect() itself, before any statement is run by the test.
        database.connect();
        QFAIL("a text file opened as a database");
    } catch (const db::Error &error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Il file non è un database valido o è danneggiato. (file is not a database)"));
    }
}

void TestEngineError::otherFailuresKeepTheEnginesWords()
{
    // engineErrorText() is called directly, with no database. A failure without a sentence of its
    // own gets the general opening, and the engine's words follow without brackets.
    QCOMPARE(db::engineErrorText(SQLITE_MISMATCH, QStringLiteral("datatype mismatch")),
             QStringLiteral("Errore del database: datatype mismatch"));
    // SQLite gives SQLITE_ERROR for a missing table and for bad syntax too, so the code alone
    // cannot choose the sentence. The text has to be looked at, and this one falls through to the
    // general form.
    QCOMPARE(db::engineErrorText(SQLITE_ERROR, QStringLiteral("no such function: Weekday")),
             QStringLiteral("Errore del database: no such function: Weekday"));
}

QTEST_MAIN(TestEngineError)
#include "tst_engineerror.moc"
