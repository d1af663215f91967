// Reading the connection strings the three programs build, and opening the
// database they name.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "core/schema/SystemTables.h"
#include "platform/db/Workgroup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using db::ConnectionProperties;

namespace {

// One value serves as both user name and password: the string below carries it in both parts, and
// the workgroup files are created with the same pair, so a database opens here only while these
// agree.
const QString Account = QStringLiteral("kad vis tormel");

// The string as the programs build it: the path goes in as it is, unquoted.
QString programString(const QString &path, const QString &folder)
{
    // The three-argument arg() fills the markers in one pass, so a percent sign inside a path is
    // not taken for a marker; %1 stands twice and gets the account both times. The folder must end
    // with a slash, since the file name is joined to it directly: "/dati/" gives "/dati/zor.mdw".
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=%1;Data Source=%2;Password=%1;"
                          "Mode=Share Deny None;Extended Properties='';Jet OLEDB:System database=%3zor.mdw;"
                          "Jet OLEDB:Registry Path='';Jet OLEDB:Don't Copy Locale on Compact=False;"
                          "Jet OLEDB:SFP=False")
        .arg(Account, path, folder);
}

} // namespace

// Qt Test runs the private slots as tests, and readsTheParts once per row of readsTheParts_data.
// The parser is tried on text alone; the two slots after it open database files made in a
// temporary folder.
class TestConnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QString>("systemDatabase");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain path") << programString("/dati/archivio.mdb", "/dati/")
                                    << "/dati/archivio.mdb" << "/dati/zor.mdw" << Account;
        // Italian folder names often hold an apostrophe; it quotes nothing.
        QTest::newRow("apostrophe in the path")
            << programString("/home/anna/Documenti dell'ambulatorio/archivio.mdb", "/home/anna/Documenti dell'ambulatorio/")
            << "/home/anna/Documenti dell'ambulatorio/archivio.mdb"
            << "/home/anna/Documenti dell'ambulatorio/zor.mdw" << Account;
        // The system database is the last part and no semicolon follows it, so its value has to
        // run to the end of the text.
        QTest::newRow("printer's string without the tail")
            << "Provider=Microsoft.Jet.OLEDB.4.0;User ID=u;Data Source=C:\\Dati\\archivio.mdb;Password=p;"
               "Mode=Share Deny None;Extended Properties='';Jet OLEDB:System database=C:\\Dati\\zor.mdw"
            << "C:\\Dati\\archivio.mdb" << "C:\\Dati\\zor.mdw" << "p";
        // Inside quotes a semicolon does not end the value, and a doubled quote stands for one:
        // 'x''y' reads as x'y.
        QTest::newRow("quoted value keeps its semicolon")
            << "Data Source='/a;b/archivio.mdb';Password='x''y'" << "/a;b/archivio.mdb" << "" << "x'y";
        QTest::newRow("names without case, blanks around")
            << "data source = /d/archivio.mdb ; PASSWORD=p" << "/d/archivio.mdb" << "" << "p";
    }
    void readsTheParts()
    {
        QFETCH(QString, text);
        QFETCH(QString, dataSource);
        QFETCH(QString, systemDatabase);
        QFETCH(QString, password);
        const ConnectionProperties p = db::parseConnectionString(text);
        QCOMPARE(p.dataSource, dataSource);
        QCOMPARE(p.systemDatabase, systemDatabase);
        QCOMPARE(p.password, password);
    }

    void opensADatabaseInAFolderWithAnApostrophe()
    {
        // The folder is deleted when this object is destroyed. Declared before the connection, it
        // is destroyed after it, so the files go only once the connection is gone.
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/Archivio dell'ambulatorio/");
        QVERIFY(QDir().mkpath(folder));
        CreateSystemDatabase(folder + QStringLiteral("archivio.mdb"));
        db::createWorkgroupFile(folder + QStringLiteral("zor.mdw"), Account, Account);
        db::Connection connection;
        connection.setConnectionString(programString(folder + QStringLiteral("archivio.mdb"), folder));
        connection.Open();
        QVERIFY(connection.Connected());
        QCOMPARE(connection.databasePath(), folder + QStringLiteral("archivio.mdb"));
    }

    // Values travel bound, never inside the text: an apostrophe or a
    // semicolon in a value is data. A row comes back in its columns' kinds,
    // junk in a date column as the text it is.
    void boundStatementsKeepValuesAsData()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("archivio.mdb"));
        CreateSystemDatabase(path);
        db::createWorkgroupFile(dir.filePath(QStringLiteral("zor.mdw")), Account, Account);
        db::Connection connection;
        connection.setConnectionString(programString(path, dir.path() + QLatin1Char('/')));
        connection.Open();

        // Spliced into the statement, the quote after the D would end the literal and the rest
        // would be read as SQL. Read back unchanged below, it shows that the value travelled apart
        // from the text.
        const QString surname = QStringLiteral("D'Amico'); delete from Pazienti; --");
        QCOMPARE(connection.executeBound(QStringLiteral("insert into Pazienti (Cognome, DataNascita) values (?, ?)"),
                                         {surname, QStringLiteral("1980-05-12 00:00:00")}),
                 1);
        // Read before the second insert, which would replace it. The reads below count on that
        // second row getting first + 1, and on first + 2 not existing.
        const qint64 first = connection.lastInsertId();
        connection.executeBound(QStringLiteral("insert into Pazienti (Cognome, DataNascita) values (?, ?)"),
                                {QStringLiteral("Rossi"), QStringLiteral("non una data")});
        // One kind for each selected column, in the order of the select list.
        const std::vector<db::FieldKind> kinds{db::FieldKind::Text, db::FieldKind::DateTime};
        const QString read = QStringLiteral("select Cognome, DataNascita from Pazienti where Id = ?");

        const std::vector<db::Row> stored = connection.rowsBound(read, {first}, kinds);
        QCOMPARE(stored.size(), 1u);
        QCOMPARE(stored[0][0].toString(), surname);
        QCOMPARE(stored[0][1].toDateTime().date(), QDate(1980, 5, 12));
        const std::vector<db::Row> junk = connection.rowsBound(read, {first + 1}, kinds);
        QCOMPARE(junk.size(), 1u);
        QCOMPARE(junk[0][1], QVariant(QStringLiteral("non una data")));
        QVERIFY(connection.rowsBound(read, {first + 2}, kinds).empty());
        QCOMPARE(connection.rowsBound(QStringLiteral("select Cognome, DataNascita from Pazienti where Id >= ? order by Id"),
                                      {first}, kinds)
                     .size(),
                 2u);
        // Two columns but a single kind: the mismatch is an error, not a row read with a guessed
        // kind.
        QVERIFY_THROWS_EXCEPTION(db::Error, connection.rowsBound(read, {first}, {db::FieldKind::Text}));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
