/*
 * Checks the helpers that build Jet connection strings from a database path and an account name,
 * using data rows and no GUI. The full and the printer form run over the same paths: the printer
 * form must equal the head alone, the full form the head followed by Tail. The last test goes the
 * other way and parses the built strings, so quoting is judged by what reads back and not by its
 * exact text.
 */
#include "core/helpers/JetConnectionString.h"
#include "platform/db/Connection.h"

#include <QtTest>

class TestJetConnectionString : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullString_data();
    void fullString();
    void printerString_data();
    void printerString();
    void databaseFolder_data();
    void databaseFolder();
    void valuesReadBack_data();
    void valuesReadBack();
};

namespace {

// Begins with the semicolon that separates it from the head, so head + Tail is one string. The
// comparison is character for character: reordering or respacing a property here or in the helper
// breaks fullString.
const QString Tail = QStringLiteral(
    ";Jet OLEDB:Registry Path='';Jet OLEDB:Database Password='';Jet OLEDB:Engine Type=5;"
    "Jet OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;"
    "Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:New Database Password='';"
    "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=False;"
    "Jet OLEDB:Don't Copy Locale on Compact=False;Jet OLEDB:Compact Without Replica Repair=False;"
    "Jet OLEDB:SFP=False");

// The account is expected twice, as User ID and as Password, and the system database in the folder
// of the data file with that path's own separator: C:\Dati\archivio.mdb gives C:\Dati\zor.mdw.
void addPaths()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("head");
    QTest::newRow("Windows path")
        << "C:\\Dati\\archivio.mdb"
        << "Provider=Microsoft.Jet.OLEDB.4.0;User ID=utente prova;Data Source=C:\\Dati\\archivio.mdb;"
           "Password=utente prova;Mode=Share Deny None;Extended Properties='';"
           "Jet OLEDB:System database=C:\\Dati\\zor.mdw";
    QTest::newRow("Linux path")
        << "/srv/dati studio/archivio.mdb"
        << "Provider=Microsoft.Jet.OLEDB.4.0;User ID=utente prova;Data Source=/srv/dati studio/archivio.mdb;"
           "Password=utente prova;Mode=Share Deny None;Extended Properties='';"
           "Jet OLEDB:System database=/srv/dati studio/zor.mdw";
}

} // namespace

void TestJetConnectionString::fullString_data()
{
    addPaths();
}

void TestJetConnectionString::fullString()
{
    QFETCH(QString, path);
    QFETCH(QString, head);
    QCOMPARE(JetConnectionString(path, QStringLiteral("utente prova")), head + Tail);
}

void TestJetConnectionString::printerString_data()
{
    addPaths();
}

void TestJetConnectionString::printerString()
{
    QFETCH(QString, path);
    QFETCH(QString, head);
    QCOMPARE(PrinterJetConnectionString(path, QStringLiteral("utente prova")), head);
}

void TestJetConnectionString::databaseFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("backslashes") << "C:\\Dati\\archivio.mdb" << "C:\\Dati\\";
    QTest::newRow("slashes") << "/srv/dati/archivio.mdb" << "/srv/dati/";
    // The cut comes after whichever separator is last, here the backslash behind "rete", so the
    // earlier slash stays inside the folder.
    QTest::newRow("last of either") << "C:\\Dati/rete\\archivio.mdb" << "C:\\Dati/rete\\";
    // Without a separator the folder is empty, so a name appended to it stays a bare file name.
    QTest::newRow("file name only") << "archivio.mdb" << "";
}

void TestJetConnectionString::databaseFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(DatabaseFolder(path), folder);
}

void TestJetConnectionString::valuesReadBack_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("account");
    QTest::newRow("plain") << QStringLiteral("/srv/archivio.mdb") << QStringLiteral("utente prova");
    // Left unquoted, this value would end at its semicolon and read back as /srv/rete.
    QTest::newRow("semicolon in the folder") << QStringLiteral("/srv/rete;condivisa/archivio.mdb")
                                             << QStringLiteral("utente prova");
    QTest::newRow("semicolon in the account") << QStringLiteral("/srv/archivio.mdb") << QStringLiteral("ut;ente");
    // Both kinds of quote occur in each value, so wrapping it in either kind without escaping
    // would not be enough.
    QTest::newRow("quotes") << QStringLiteral("/srv/\"dati\"/dell'Anna.mdb") << QStringLiteral("'x\" y");
    QTest::newRow("blank at the end") << QStringLiteral("/srv/archivio.mdb ") << QStringLiteral(" utente ");
}

// Whatever the path or the account hold, the connection reads back exactly
// what the programs put in, in both forms of the string.
void TestJetConnectionString::valuesReadBack()
{
    QFETCH(QString, path);
    QFETCH(QString, account);
    // For /srv/archivio.mdb the last slash is at index 4, so the first 5 characters, /srv/, are
    // kept. It looks for forward slashes, the separator used in the rows of this test.
    const QString folder = path.left(path.lastIndexOf(u'/') + 1);
    for (const QString &text : {JetConnectionString(path, account), PrinterJetConnectionString(path, account)}) {
        const db::ConnectionProperties read = db::parseConnectionString(text);
        QCOMPARE(read.dataSource, path);
        QCOMPARE(read.userId, account);
        QCOMPARE(read.password, account);
        QCOMPARE(read.systemDatabase, folder + QStringLiteral("zor.mdw"));
    }
}

QTEST_GUILESS_MAIN(TestJetConnectionString)
#include "tst_jetconnectionstring.moc"
