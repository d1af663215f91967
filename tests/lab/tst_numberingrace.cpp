/*
 * Lets two connections compete for the next patient number of one plan. The window stores patient
 * 1, then a thread with its own connection opens a transaction, reads the highest number, signals
 * through a semaphore and sleeps before inserting. The main thread adds its second patient inside
 * that pause, then joins the thread and compares the numbers stored.
 */
#include "support/WorkPlanFixture.h"

#include "lab/Piano_Lavoro_Dettaglio.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ItalianLocale.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>

// Another workstation adding a patient to the same plan at the same moment,
// on its own connection to the file: it reads the highest number, takes a
// while, then writes the next one.
class OtherWorkstation : public QThread {
public:
    OtherWorkstation(const TestDatabase &database, qint64 plan) : m_database(database), m_plan(plan) {}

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
            highest.CommandText = QStringLiteral("SELECT top 1 Numero from PianoLavoro_Pazienti where PianoLavoro_Id=%1"
                                                 " order by Numero desc").arg(m_plan);
            const auto row = highest.Execute();
            // An empty plan starts at 1, otherwise it is the highest plus one: with Rossi stored
            // as 1 this gives 2.
            number = row->RecordCount() == 0 ? 1 : row->FieldByName(QStringLiteral("Numero"))->AsInteger() + 1;
            numberRead.release();
            // Keeps the transaction open between reading and writing, so that the window's insert
            // falls into the gap.
            QThread::msleep(400);
            connection->Execute(QStringLiteral("insert into PianoLavoro_Pazienti (PianoLavoro_Id, Numero, Cognome)"
                                               " values (%1, %2, 'Altra postazione')").arg(m_plan).arg(number));
            connection->CommitTrans();
        } catch (const std::exception &error) {
            // An exception leaving run() would end the whole program, so its text is kept for the
            // test to report.
            failure = QString::fromUtf8(error.what());
            numberRead.release();
        }
    }

private:
    // Held by reference, so the database must outlive the thread.
    const TestDatabase &m_database;
    qint64 m_plan;
};

class TestNumberingRace : public QObject {
    Q_OBJECT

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

        OtherWorkstation other(f.database(), plan);
        other.start();
        // Without this wait the window could add its patient before the other side has read its
        // number, and nothing would compete.
        QVERIFY(other.numberRead.tryAcquire(1, 10000));
        f.addPatientByCode(WorkPlanFixture::earlierPlanCode());
        QVERIFY(other.wait(20000));
        QVERIFY2(other.failure.isEmpty(), qPrintable(other.failure));
        QVERIFY2(f.shownMessages().isEmpty(), qPrintable(f.shownMessages().join('\n')));

        QCOMPARE(other.number, 2);
        QCOMPARE(f.column(QStringLiteral("select Numero || ' ' || Cognome as v from PianoLavoro_Pazienti"
                                         " where PianoLavoro_Id = %1 order by Numero").arg(plan)),
                 (QStringList{"1 Rossi", "2 Altra postazione", "3 Bianchi"}));
        // The window's own dataset must also stand on the new row with the number really stored,
        // not on one worked out earlier.
        QCOMPARE(f.patients().FieldByName(QStringLiteral("Numero"))->AsInteger(), 3);
    }
};

QTEST_MAIN(TestNumberingRace)
#include "tst_numberingrace.moc"
