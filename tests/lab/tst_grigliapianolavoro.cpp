/*
 * Drives the work plan list through its buttons and search boxes, and checks the filter, the
 * listed notes and the rows left in three linked tables: plans, their patients and their exams.
 * The fixture is rebuilt for each test and starts with one listed plan, number 1 with the note
 * "Vecchio" and one patient. The deletion tests first add more patients and exams, so that
 * leftovers in any of the three tables would show.
 */
#include "support/WorkPlanFixture.h"

#include "lab/GrigliaPianoLavoro.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QtTest>

using ui::MessageAnswer;

class TestGrigliaPianoLavoro : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkPlanFixture> f;
    TfrmGrigliaPianoLavoro &list() const { return f->list(); }
    // Reads the notes by row number in list order, so the result shows both which plans pass the
    // filter and how they are sorted.
    QStringList notesShown() const
    {
        QStringList notes;
        db::Dataset &plans = f->plans();
        for (int i = 0; i < plans.RecordCount(); ++i)
            notes.append(plans.valueAt(i, plans.FieldByName(QStringLiteral("Note"))->Index()).toString());
        return notes;
    }
    // Plan 1 gets two more patients; each of its three patients two exams.
    void fillPlanOne() const
    {
        f->exec(QStringLiteral(
            "insert into PianoLavoro_Pazienti (Id, PianoLavoro_Id, Numero, Cognome) values (2, 1, 2, 'Verdi'),"
            " (3, 1, 3, 'Neri');"
            "insert into PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, Codice) values"
            " (1, 1, 'E01'), (1, 1, 'E02'), (1, 2, 'E01'), (1, 2, 'E03'), (1, 3, 'E02'), (1, 3, 'E03');"));
    }
    // Returns three counts as one text: plans, patients, exams. After fillPlanOne() that is "1 3
    // 6", from one plan, three patients and two exams for each of them.
    QString rowsOfPlanOne() const
    {
        return f->scalar(QStringLiteral("select (select count(*) from PianoLavoro where Id = 1) || ' '"
                                        " || (select count(*) from PianoLavoro_Pazienti where PianoLavoro_Id = 1) || ' '"
                                        " || (select count(*) from PianoLavoro_Esami where PianoLavoro_Id = 1)"));
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init() { f = std::make_unique<WorkPlanFixture>(); }
    void cleanup() { f.reset(); }

    void listShowsThePlansNotInHistoryNewestFirst()
    {
        f->newPlan(QDate(2031, 2, 1));
        // The new plan has an empty note and the later date, so it comes first.
        QCOMPARE(notesShown(), (QStringList{"", "Vecchio"}));
        QCOMPARE(f->plans().FieldByName(QStringLiteral("Data"))->AsDateTime().date(), QDate(2031, 2, 1));
    }

    // A picked day wins over the date boxes until "reset".
    void searchByNoteAndDay()
    {
        // The apostrophe checks the quoting: Vec' becomes 'Vec''*' in the filter. The wide date
        // range set next does not appear there, because the picked day replaces it.
        list().Edit3->setText(QStringLiteral("Vec'"));
        list().maskDaData->SetText(QStringLiteral("01/01/2000"));
        list().maskAData->SetText(QStringLiteral("31/12/2040"));
        list().MonthCalendar1->setDate(QDate(2030, 1, 10));
        Q_EMIT list().MonthCalendar1->click();
        QCOMPARE(f->plans().Filter(), QStringLiteral("Note like 'Vec''*' and Data >= #10/01/2030# and Data <#11/01/2030#"));
        list().Edit3->setText(QStringLiteral("Vec"));
        // Enter repeats the search with the corrected note while the day stays picked. Plan 1
        // falls on that day and is found, and the focus remains in the box.
        WorkPlanFixture::pressEnter(list().Edit3);
        QCOMPARE(notesShown(), QStringList{"Vecchio"});
        QCOMPARE(list().focusWidget(), list().Edit3);
        list().BitBtn3->click();
        QCOMPARE(f->plans().Filter(), QString());
        QCOMPARE(list().MonthCalendar1->Date(), QDate::currentDate());
        QVERIFY(list().Edit3->text().isEmpty() && list().maskDaData->IsEmpty() && list().maskAData->IsEmpty());
        list().maskDaData->SetText(QStringLiteral("01/01/2000"));
        list().maskAData->SetText(QStringLiteral("31/12/2040"));
        list().BitBtn2->click();
        QCOMPARE(f->plans().Filter(), QStringLiteral("Data >= #01/01/2000# and Data <= #31/12/2040 23.59.59#"));
    }

    void avantiOpensThePlanWithItsPatients()
    {
        QVERIFY(PatientsFixture::whileShown(&f->editor(), [&] { list().spdAvanti->click(); }, [&] {
            // An existing plan opens without the cancel button, and its patients are already
            // loaded when the form appears.
            QVERIFY(!f->editor().spdAnnulla->isVisible());
            QCOMPARE(f->patients().RecordCount(), 1);
            QCOMPARE(f->patients().FieldByName(QStringLiteral("Cognome"))->AsString(), QStringLiteral("Bianchi"));
        }));
    }

    void deletingAPlanTakesEveryPatientAndExam()
    {
        fillPlanOne();
        // Deletion works on the current plan, so plan 1 is made current first.
        f->plans().Locate(QStringLiteral("Id"), 1);
        list().spdElimina->click(); // answered No
        QCOMPARE(rowsOfPlanOne(), QStringLiteral("1 3 6"));
        f->script().answer(MessageAnswer::Yes);
        list().spdElimina->click();
        QCOMPARE(rowsOfPlanOne(), QStringLiteral("0 0 0"));
        const QString question = QStringLiteral("Messaggio di avviso: Sei sicuro di voler eliminare il piano di lavoro ??");
        QCOMPARE(f->shownMessages(), (QStringList{question, question}));
        QCOMPARE(f->plans().RecordCount(), 0);
        // With no current plan both buttons must do nothing. The message count stays at 2, the
        // questions from the two earlier clicks.
        list().spdElimina->click(); // nothing left: no question
        list().spdAvanti->click();
        QCOMPARE(f->shownMessages().size(), 2);
    }

    // The database refuses a patient row after the exams went: nothing goes.
    void deletingAPlanIsAllOrNothing()
    {
        fillPlanOne();
        // In SQLite, abort undoes only the failing statement and keeps earlier ones of the same
        // transaction. The exams come back only if the whole deletion is rolled back, so "1 3 6"
        // afterwards proves that it was.
        f->exec(QStringLiteral("create trigger refuse before delete on PianoLavoro_Pazienti when old.Cognome = 'Neri'"
                               " begin select raise(abort, 'scrittura rifiutata'); end"));
        f->script().answer(MessageAnswer::Yes);
        list().spdElimina->click();
        QCOMPARE(rowsOfPlanOne(), QStringLiteral("1 3 6"));
        // The first message is the question and the second the database's error, passed on to the
        // user with its text. The plan also stays on the list.
        QCOMPARE(f->shownMessages().size(), 2);
        QVERIFY(f->shownMessages().last().contains(QLatin1String("scrittura rifiutata")));
        QCOMPARE(notesShown(), QStringList{"Vecchio"});
    }
};

QTEST_MAIN(TestGrigliaPianoLavoro)
#include "tst_grigliapianolavoro.moc"
