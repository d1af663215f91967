#include "core/helpers/JetConnectionString.h"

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
};

namespace {

const QString Tail = QStringLiteral(
    ";Jet OLEDB:Registry Path='';Jet OLEDB:Database Password='';Jet OLEDB:Engine Type=5;"
    "Jet OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;"
    "Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:New Database Password='';"
    "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=False;"
    "Jet OLEDB:Don't Copy Locale on Compact=False;Jet OLEDB:Compact Without Replica Repair=False;"
    "Jet OLEDB:SFP=False");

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
    QTest::newRow("last of either") << "C:\\Dati/rete\\archivio.mdb" << "C:\\Dati/rete\\";
    QTest::newRow("file name only") << "archivio.mdb" << "";
}

void TestJetConnectionString::databaseFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(DatabaseFolder(path), folder);
}

QTEST_GUILESS_MAIN(TestJetConnectionString)
#include "tst_jetconnectionstring.moc"
