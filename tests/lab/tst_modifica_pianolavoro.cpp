/*
 * Drives the two dialogs by clicks and keys as a user would, then compares the messages shown and
 * the rows stored. PatientsFixture::whileShown gets the dialog, the action that opens it and the
 * checks to run while it is open. The stored rows are read back with SQL through stored(), which
 * looks only at the plan in m_plan, so a test sets that plan before it asks. Test functions share
 * no data, since init builds a new fixture for each.
 */
#include "support/WorkPlanFixture.h"

#include "lab/Modifica_PianoLavoro_Esami.h"
#include "lab/Modifica_PianoLavoro_Pazienti.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QtTest>

// The patient and the exam dialog of the work-plan editor.
class TestModificaPianoLavoro : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkPlanFixture> f;
    // Set by openPlanWithOnePatient or by the test itself; stored() finds no rows while it is 0.
    qint64 m_plan = 0;
    TfrmModifica_PianoLavoro_Pazienti &patient() const { return f->patientDialog(); }
    TfrmModifica_PianoLavoro_Esami &exam() const { return f->examDialog(); }

    void openPlanWithOnePatient()
    {
        m_plan = f->newPlan(QDate(2030, 3, 15));
        f->showEditor();
        f->addPatientByCode(WorkPlanFixture::registerCode());
    }
    QString stored(const QString &expression, const char *table) const
    {
        // The rows come back as one text joined by commas. In SQL a null operand makes the whole
        // || expression null, and group_concat leaves nulls out, so a row with an empty column
        // would vanish; a column that may be null needs ifnull.
        return f->scalar(QStringLiteral("select group_concat(%1, ',') from %2 where PianoLavoro_Id = %3")
                             .arg(expression, QLatin1String(table), QString::number(m_plan)));
    }
    static void retype(ui::DBEdit *edit, const QString &text)
    {
        edit->setFocus(Qt::OtherFocusReason);
        // The whole old value is selected so that one Delete clears it; otherwise the new text
        // would be added to the old.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init() { f = std::make_unique<WorkPlanFixture>(); }
    void cleanup() { f.reset(); }

    // --- patient dialog -------------------------------------------------------

    void newPatientNeedsSurnameNameAndCode()
    {
        m_plan = f->newPlan(QDate(2030, 3, 15));
        f->showEditor();
        // Leaving is tried four times, with one more field filled before each new try. The first
        // three must keep the dialog open.
        QVERIFY(PatientsFixture::whileShown(&patient(), [&] { f->editor().spdInserisciDett->click(); }, [&] {
            QVERIFY(patient().spdAnnulla->isVisible());
            // The plan has no patients yet, so the number proposed is 1.
            QCOMPARE(patient().DBEdit2->text(), QStringLiteral("1"));
            patient().spdIndietro->click();
            QVERIFY(patient().isVisible());
            // The refusal also puts the focus on the surname, the first field missing.
            QCOMPARE(patient().focusWidget(), patient().DBEdit1);
            PatientsFixture::typeInto(patient().DBEdit1, QStringLiteral("Gialli"));
            patient().spdIndietro->click();
            PatientsFixture::typeInto(patient().DBEdit11, QStringLiteral("Eva"));
            patient().spdIndietro->click();
            QVERIFY(patient().isVisible());
            PatientsFixture::typeInto(patient().DBEdit3, QStringLiteral("GLLEVA"));
            patient().spdIndietro->click();
            QVERIFY(!patient().isVisible());
        }));
        // At the first try all three values are missing but only the surname is reported: the
        // check stops at the first gap, giving one message a try.
        QCOMPARE(f->shownMessages(), (QStringList{"Messaggio di errore: Attenzione manca il cognome!",
                                                  "Messaggio di errore: Attenzione manca il nome!",
                                                  "Messaggio di errore: Attenzione manca il codice fiscale!"}));
        QCOMPARE(stored(QStringLiteral("Numero || ' ' || Cognome || ' ' || Nome || ' ' || CodFiscale"), "PianoLavoro_Pazienti"),
                 QStringLiteral("1 Gialli Eva GLLEVA"));
        QVERIFY(!patient().spdAnnulla->isVisible());
    }

    void annullaRemovesTheNewPatient()
    {
        openPlanWithOnePatient();
        QVERIFY(PatientsFixture::whileShown(&patient(), [&] { f->editor().spdInserisciDett->click(); },
                                            [&] { patient().spdAnnulla->click(); }));
        // Only the patient entered by fiscal code is left. The absence of messages shows that
        // "Annulla" does not ask for the required fields.
        QCOMPARE(stored(QStringLiteral("Numero"), "PianoLavoro_Pazienti"), QStringLiteral("1"));
        QVERIFY(f->shownMessages().isEmpty());
    }

    // Through "Modifica": the typing marks the row modified and "Indietro"
    // stores it; a number another patient has is no fault.
    void modificaStoresWhatWasTyped()
    {
        openPlanWithOnePatient();
        f->addPatientByCode(WorkPlanFixture::earlierPlanCode());
        // The patient added last is the current one, so the dialog opens on Bianchi, number 2.
        QVERIFY(PatientsFixture::whileShown(&patient(), [&] { f->editor().spdAvantiDett->click(); }, [&] {
            // The button that discards a new patient is not offered for one that is already
            // stored.
            QVERIFY(!patient().spdAnnulla->isVisible());
            // Opening the dialog must not mark the row by itself; otherwise the check after the
            // typing would prove nothing.
            QVERIFY(!patient().Modified());
            // Number 1 already belongs to Rossi, which makes the duplicate.
            retype(patient().DBEdit2, QStringLiteral("1"));
            PatientsFixture::typeInto(patient().DBEdit4, QStringLiteral("digiuno"));
            QVERIFY(patient().Modified());
            patient().spdIndietro->click();
            QVERIFY(!patient().isVisible());
        }));
        QVERIFY(f->shownMessages().isEmpty());
        // Rossi has no note, and ifnull turns that into a dash: "1 Rossi -". Without it his row
        // would be missing from the text.
        QCOMPARE(stored(QStringLiteral("Numero || ' ' || Cognome || ' ' || ifnull(Note, '-')"), "PianoLavoro_Pazienti"),
                 QStringLiteral("1 Rossi -,1 Bianchi digiuno"));
    }

    // Both small dialogs show their whole caption in the title bar.
    void titlesAreNeverCut()
    {
        openPlanWithOnePatient();
        // The exam dialog is opened on an exam row, which this group supplies. The apostrophe in
        // its code also tests the quoting in SQL.
        f->addGroupByCode(QStringLiteral("D'1"));
        const auto wideEnough = [](ui::Form &form) {
            QVERIFY2(form.width() >= form.TitleWidth(), qPrintable(form.windowTitle()));
            // These checks press no button of the dialog, so it is closed here.
            form.Close();
        };
        QVERIFY(PatientsFixture::whileShown(&patient(), [&] { f->editor().spdAvantiDett->click(); },
                                            [&] { wideEnough(patient()); }));
        QVERIFY(PatientsFixture::whileShown(&exam(), [&] { f->editor().spdAvantiEsami->click(); },
                                            [&] { wideEnough(exam()); }));
    }

    // --- exam dialog ----------------------------------------------------------

    void examChosenEmptiedAndRequired()
    {
        openPlanWithOnePatient();
        f->addGroupByCode(QStringLiteral("D'1"));
        QVERIFY(PatientsFixture::whileShown(&exam(), [&] { f->editor().spdAvantiEsami->click(); }, [&] {
            // The entry is picked by its capitals, but the row receives the exam's own spelling,
            // "Emocromo".
            PatientsFixture::chooseInLookup(exam().DBLookupComboBox1, QStringLiteral("EMOCROMO"));
            QVERIFY(exam().Modified());
            QCOMPARE(f->exams().FieldByName(QStringLiteral("Esame"))->AsString(), QStringLiteral("Emocromo"));
            exam().DBLookupComboBox1->setFocus();
            QTest::keyClick(exam().DBLookupComboBox1, Qt::Key_Backspace);
            // Emptying the box has to clear all three fields the choice had filled; a code or id
            // left behind would still point to the old exam.
            for (const char *field : {"Codice", "Esame", "Esame_ID"})
                QVERIFY2(f->exams().FieldByName(QLatin1String(field))->IsNull(), field);
            exam().spdIndietro->click();
            // With no exam chosen the dialog refuses to close, which accounts for the single
            // message expected below.
            QVERIFY(exam().isVisible());
            PatientsFixture::chooseInLookup(exam().DBLookupComboBox1, QStringLiteral("GLICEMIA"));
            PatientsFixture::typeInto(exam().DBEdit4, QStringLiteral("a digiuno"));
            exam().spdIndietro->click();
            QVERIFY(!exam().isVisible());
        }));
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di errore: Attenzione manca l'Esame!"});
        // The second choice fills code E02, name Glicemia and id 2 together, while the group code
        // D'1 stays as it was when the row was added.
        QCOMPARE(stored(QStringLiteral("Codice_GruppoEsami || ' ' || Codice || ' ' || Esame || ' ' || Esame_ID || ' ' || Note"),
                        "PianoLavoro_Esami"),
                 QStringLiteral("D'1 E02 Glicemia 2 a digiuno"));
    }

    // Enter stays in the exam box; in the group code it moves on.
    void enterInTheExamDialog()
    {
        openPlanWithOnePatient();
        f->addGroupByCode(QStringLiteral("D'1"));
        QVERIFY(PatientsFixture::whileShown(&exam(), [&] { f->editor().spdAvantiEsami->click(); }, [&] {
            WorkPlanFixture::pressEnter(exam().DBLookupComboBox1);
            // The dialog is asked for its focus widget, which Qt remembers for a window even when
            // that window is not the active one.
            QCOMPARE(exam().focusWidget(), exam().DBLookupComboBox1);
            WorkPlanFixture::pressEnter(exam().DBEdit2);
            QCOMPARE(exam().focusWidget(), exam().DBEdit1);
        }));
    }
};

QTEST_MAIN(TestModificaPianoLavoro)
#include "tst_modifica_pianolavoro.moc"
