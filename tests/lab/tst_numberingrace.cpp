#include "support/WorkPlanFixture.h"

#include "lab/Piano_Lavoro_Dettaglio.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ItalianLocale.h"

#include <QSemaphore>
#include <functional>
#include <QThread>
#include <QtTest>

// Another workstation adding a row to the same plan at the same moment, on
// its own connection to the file, numbering it as the editor does: inside
// its write transaction it reads the highest number, takes a while, then
// writes the next one.
class OtherWorkstation : public QThread {
public:
    OtherWorkstation(const TestDatabase &database, QString highestSql, QString insertSql)
        : m_database(database), m_highestSql(std::move(highestSql)), m_insertSql(std::move(insertSql))
    {
    }

    // Released after the number is read and also on failure, so a thread that fails early doesn't
    // leave the main thread waiting for the whole timeout.
    QSemaphore numberRead;
    // This and failure have no lock: the thread writes them and the test reads them after wait()
    // has returned.
    int number = 0;
    QString failure;

protected:
    void run() override
    {
        try {
            const auto connection = m_database.connect();
            connection->BeginTrans();
            db::Command highest(connection.get());
            highest.CommandText = m_highestSql;
            const auto row = highest.Execute();
            const db::Field *value = row->RecordCount() == 0 ? nullptr : row->Fields(0);
            number = !value || value->IsNull() ? 1 : value->AsInteger() + 1;
            numberRead.release();
            QThread::msleep(400);
            connection->Execute(m_insertSql.arg(number));
            connection->CommitTrans();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
            numberRead.release();
        }
    }

private:
    const TestDatabase &m_database;
    QString m_highestSql;
    QString m_insertSql; // %1: the number
};

class TestNumberingRace : public QObject {
    Q_OBJECT

    // The editor's step runs while the other workstation holds the number
    // it has read; both end without a failure.
    static void race(WorkPlanFixture &f, OtherWorkstation &other, const std::function<void()> &step)
    {
        other.start();
        QVERIFY(other.numberRead.tryAcquire(1, 10000));
        step();
        QVERIFY(other.wait(20000));
        QVERIFY2(other.failure.isEmpty(), qPrintable(other.failure));
        QVERIFY2(f.shownMessages().isEmpty(), qPrintable(f.shownMessages().join('\n')));
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }

    // The editor's number is read inside its write transaction, so it waits
    // for the other workstation's row instead of reading past it.
    void twoWorkstationsGetDifferentNumbers()
    {
        WorkPlanFixture f;
        const qint64 plan = f.newPlan(QDate(2030, 3, 15));
        f.showEditor();
        f.addPatientByCode(WorkPlanFixture::registerCode());

        OtherWorkstation other(f.database(),
                               QStringLiteral("SELECT top 1 Numero from PianoLavoro_Pazienti where PianoLavoro_Id=%1"
                                              " order by Numero desc").arg(plan),
                               QStringLiteral("insert into PianoLavoro_Pazienti (PianoLavoro_Id, Numero, Cognome)"
                                              " values (%1, %2, 'Altra postazione')").arg(plan).arg(QStringLiteral("%1")));
        race(f, other, [&f] { f.addPatientByCode(WorkPlanFixture::earlierPlanCode()); });
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(other.number, 2);
        QCOMPARE(f.column(QStringLiteral("select Numero || ' ' || Cognome as v from PianoLavoro_Pazienti"
                                         " where PianoLavoro_Id = %1 order by Numero").arg(plan)),
                 (QStringList{"1 Rossi", "2 Altra postazione", "3 Bianchi"}));
        QCOMPARE(f.patients().FieldByName(QStringLiteral("Numero"))->AsInteger(), 3);
    }

    // The same for a patient's exam rows: a group added while the other
    // workstation holds its number waits for it and numbers after it.
    void twoWorkstationsGetDifferentExamRowNumbers()
    {
        WorkPlanFixture f;
        const qint64 plan = f.newPlan(QDate(2030, 3, 15));
        f.showEditor();
        f.addPatientByCode(WorkPlanFixture::registerCode());
        f.addGroupByCode(QStringLiteral("D'1"));
        const qint64 patient = f.patients().FieldByName(QStringLiteral("Id"))->AsLargeInt();

        OtherWorkstation other(f.database(),
                               QStringLiteral("SELECT max(NumeroRiga) from PianoLavoro_Esami where "
                                              "PianoLavoroPaziente_Id=%1").arg(patient),
                               QStringLiteral("insert into PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, "
                                              "NumeroRiga, Codice, Um) values (%1, %2, %3, 'ALTRA', 1)")
                                   .arg(plan).arg(patient).arg(QStringLiteral("%1")));
        race(f, other, [&f] { f.addGroupByCode(QStringLiteral("P1")); });
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(other.number, 2);
        QCOMPARE(f.column(QStringLiteral("select NumeroRiga || ' ' || Codice as v from PianoLavoro_Esami"
                                         " where PianoLavoroPaziente_Id = %1 order by NumeroRiga").arg(patient)),
                 (QStringList{"1 E03", "2 ALTRA", "3 E01", "4 E02", "5 E03"}));
    }
};

QTEST_MAIN(TestNumberingRace)
#include "tst_numberingrace.moc"
