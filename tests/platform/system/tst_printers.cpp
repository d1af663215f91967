/*
 * Checks that TOLVANERA_PRINTERS decides what sys::InstalledPrinters and sys::DefaultPrinter
 * return. Each row sets the variable, then compares the list and the default.
 */
#include "platform/system/Printers.h"

#include <QtTest>

class TestPrinters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overrideReplacesThePrintSystem_data();
    void overrideReplacesThePrintSystem();
    void cleanup();
};

void TestPrinters::overrideReplacesThePrintSystem_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("defaultPrinter");
    QTest::newRow("two printers") << "PDF;Ufficio" << QStringList{"PDF", "Ufficio"} << "PDF";
    // A variable that is set but empty means no printers, and the default is then empty too.
    QTest::newRow("no printer at all") << "" << QStringList{} << "";
    // Splitting at the semicolons gives three empty pieces and one name; the name left over is
    // also the default.
    QTest::newRow("empty pieces ignored") << ";;Etichette;" << QStringList{"Etichette"} << "Etichette";
    QTest::newRow("blanks inside a name kept") << "HP LaserJet 1020" << QStringList{"HP LaserJet 1020"} << "HP LaserJet 1020";
}

void TestPrinters::overrideReplacesThePrintSystem()
{
    QFETCH(QString, variable);
    QFETCH(QStringList, printers);
    QFETCH(QString, defaultPrinter);
    qputenv("TOLVANERA_PRINTERS", variable.toUtf8());
    QCOMPARE(sys::InstalledPrinters(), printers);
    QCOMPARE(sys::DefaultPrinter(), defaultPrinter);
}

void TestPrinters::cleanup()
{
    // Runs after each row, even a failed one, so no override outlives its test.
    qunsetenv("TOLVANERA_PRINTERS");
}

QTEST_GUILESS_MAIN(TestPrinters)
#include "tst_printers.moc"
