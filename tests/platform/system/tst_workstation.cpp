/*
 * Checks how a host name becomes a workstation name: the part before the first dot, cut to 15
 * characters, or \"SenzaNome\" if nothing is left. The rule is tested on fixed names, then its
 * limits on this machine's own.
 */
#include "platform/system/Workstation.h"

#include <QtTest>

class TestWorkstation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nameFromHost_data();
    void nameFromHost();
    void thisMachineHasAUsableName();
};

void TestWorkstation::nameFromHost_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short name kept") << "reception" << "reception";
    QTest::newRow("15 characters kept") << "ambulatorio-012" << "ambulatorio-012";
    QTest::newRow("16 characters cut") << "ambulatorio-0123" << "ambulatorio-012";
    QTest::newRow("domain dropped") << "pc1.studio.local" << "pc1";
    // The label has 18 characters once the domain is gone, so the last three are lost.
    QTest::newRow("long label of a domain name cut") << "segreteriacentrale.studio.it" << "segreteriacentr";
    QTest::newRow("letter case kept") << "PC-Sala" << "PC-Sala";
    QTest::newRow("empty") << "" << "SenzaNome";
    QTest::newRow("blanks") << "  " << "SenzaNome";
    // Nothing stands before the first dot, so the substitute name is used.
    QTest::newRow("only a domain") << ".local" << "SenzaNome";
}

void TestWorkstation::nameFromHost()
{
    QFETCH(QString, host);
    QFETCH(QString, expected);
    QCOMPARE(sys::WorkstationNameFrom(host), expected);
}

void TestWorkstation::thisMachineHasAUsableName()
{
    // The real name differs from machine to machine, so only its properties can be checked.
    const QString name = sys::WorkstationName();
    QVERIFY(!name.isEmpty());
    QVERIFY(name.size() <= 15);
    QVERIFY(!name.contains(QLatin1Char('.')));
}

QTEST_GUILESS_MAIN(TestWorkstation)
#include "tst_workstation.moc"
