/*
 * Drives the work plan editor through its own widgets and checks what ends up in the database, in
 * the grids and in the printed PDF. The tests open a plan for 15/03/2030, add patients and exams
 * by typed code, lookup or dialog, and read the rows back with SQL limited to that plan. m_plan
 * carries the plan's Id from the opening step to those queries, so a plan has to be open before
 * they mean anything. Answers to questions are scripted before the click that asks, and the
 * messages are compared afterwards. The two report tests then run the real Stampa on the request
 * the editor left in TempStampa.
 */
#include "support/LabFixture.h"
#include "support/WorkPlanFixture.h"

#include "lab/GrigliaPianoLavoro.h"
#include "lab/SceltaEsami.h"
#include "lab/articoli.h"
#include "lab/Modifica_PianoLavoro_Esami.h"
#include "lab/Modifica_PianoLavoro_Pazienti.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/system/Workstation.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/SpeedButton.h"
#include "printer/support/RealStampa.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

using ui::MessageAnswer;

class TestPianoLavoroDettaglio : public QObject {
    Q_OBJECT

private:
    // Made anew before every test function and every data row, and released after it, so no
    // reference taken from it may be kept past cleanup.
    std::unique_ptr<WorkPlanFixture> f;
    TfrmPiano_Lavoro_Dettaglio &editor() const { return f->editor(); }
    // Id of the plan under test. QtTest runs all the functions on one object, so the value of an
    // earlier test stays here until the next plan is opened.
    qint64 m_plan = 0;

    // A plan for 15/03/2030, open in the editor.
    void openNewPlan()
    {
        m_plan = f->newPlan(QDate(2030, 3, 15));
        f->showEditor();
    }
    // Gives one value per row of this plan, in Id order and joined by commas, as in "E02 1,E01 2".
    // The columns text is any SQL expression, so count(*) works too and gives "0" where a plain
    // column would give an empty string. Table and columns go into the SQL as they are, so pass
    // literals only.
    QString planRows(const char *columns, const char *table) const
    {
        // One arg call with three values fills the markers in a single pass, so a percent sign
        // inside the columns text is not taken for a marker.
        return f->column(QStringLiteral("select %1 as v from %2 where PianoLavoro_Id = %3 order by Id")
                             .arg(QLatin1String(columns), QLatin1String(table), QString::number(m_plan)))
            .join(QLatin1Char(','));
    }
    QString patientsStored() const
    {
        // In SQL a null operand makes the whole || result null. The names and Paziente_Id may be
        // null here and are therefore shown as '-'.
        return planRows("Numero || ' ' || ifnull(Cognome, '-') || ' ' || ifnull(Nome, '-') || ' ' || CodFiscale"
                        " || ' ' || ifnull(Paziente_Id, '-')",
                        "PianoLavoro_Pazienti");
    }
    // Codes held by the exam dataset behind the grid, that is, those of the current patient.
    // planRows reads the table for the whole plan instead, so the two differ as soon as two
    // patients have exams.
    QStringList examsShown() const
    {
        QStringList shown;
        db::Dataset &rows = f->exams();
        for (int i = 0; i < rows.RecordCount(); ++i)
            shown.append(rows.valueAt(i, rows.FieldByName(QStringLiteral("Codice"))->Index()).toString());
        return shown;
    }
    // Stampa really prints the request the editor wrote, into a PDF.
    QString printedRequest(const QString &pdfName)
    {
        const ProgramFolderFixture &program = f->program();
        const QString pdf = program.file(pdfName);
        // Sends the stored request to a file and leaves the report name as the editor wrote it.
        // There is no where clause: whatever TempStampa holds is changed, so call this after a
        // single print click.
        f->exec(QStringLiteral("update TempStampa set Esportazione = 1, TipoEsportazione = 3, FileEsportazione = %1,"
                               " Filtro = 0, Setup = 0, NomeComputer = %2")
                    .arg(sqliteText(pdf), sqliteText(sys::WorkstationName())));
        // The failure is returned as text. The caller's search for the printed words then fails
        // and shows this text in its message, and no PDF is opened.
        if (runStampa(program.folder()) != 0)
            return QStringLiteral("Stampa failed");
        return pdfText(pdf);
    }

private Q_SLOTS:
    // Dates are expected as 15/03/2030, so the locale has to be in place before init builds the
    // first forms.
    void initTestCase() { ui::ItalianLocale::install(); }
    void init() { f = std::make_unique<WorkPlanFixture>(); }
    // Releasing here matters: init builds the new fixture before the assignment frees the old one,
    // so without this reset two fixtures would exist at the same time.
    void cleanup() { f.reset(); }

    // --- the plan -------------------------------------------------------------

    void newPlanForThePickedDay()
    {
        openNewPlan();
        // The row is in the table before anything is typed, with midnight as its time and Storico
        // at 0. The editor shows the same day in the Italian form.
        QCOMPARE(f->scalar(QStringLiteral("select Data || ' ' || Storico from PianoLavoro where Id = %1").arg(m_plan)),
                 QStringLiteral("2030-03-15 00:00:00 0"));
        QCOMPARE(editor().DBEdit9->text(), QStringLiteral("15/03/2030"));
        // Opened this way, the plan is treated as an existing one and cannot be cancelled. Annulla
        // shows when the plan comes from the list's insert button, as annullaOnANewPlanLeavesNoRow
        // checks.
        QVERIFY(!editor().spdAnnulla->isVisible());
        // No patient yet: both grids wait for one.
        QVERIFY(!editor().DBGrid1->isEnabled());
        QVERIFY(!editor().DBGrid2->isEnabled());
    }

    // Both panels' tool bars and the print buttons show the document
    // pictures under their captions; the other buttons keep their captions.
    void toolBarsHaveTheDocumentPictures()
    {
        // Finds the bar by its object name, so renaming a tool bar in the form breaks these checks
        // at run time, not when compiling.
        const auto looks = [this](const char *bar) {
            return LabFixture::buttonLooks(editor().findChild<QWidget *>(QLatin1String(bar)));
        };
        QCOMPARE(looks("ToolBarPazienti"),
                 (QStringList{"Elimina+picture", "Aggiungi+picture", "Etichette paziente+picture",
                              "Etichette x tutti+picture", "Modifica+picture"}));
        QCOMPARE(looks("ToolBarEsami"),
                 (QStringList{"Elimina+picture", "Aggiungi+picture", "Trova+picture", "Modifica+picture"}));
        QCOMPARE(looks("ToolBar1"), (QStringList{"Salva", "Annulla", "Aiuto", "Indietro", "Etichette+picture",
                                                 "Piano Lavoro+picture"})); // in the order they were made
        // The +picture marks tell that a button has a picture, not which one. Five different
        // pictures on five buttons rules out one picture used twice.
        QCOMPARE(LabFixture::differentPictures(editor().findChild<QWidget *>(QStringLiteral("ToolBarPazienti"))), 5);
    }

    // Goes through the list's own insert button, because that is what offers Annulla. The second
    // lambda works while the editor is shown, and its checks after the click need the editor
    // already closed.
    void annullaOnANewPlanLeavesNoRow()
    {
        // The new plan takes its day from the calendar, so the day is picked before the click.
        f->list().MonthCalendar1->setDate(QDate(2030, 3, 15));
        QVERIFY(PatientsFixture::whileShown(&editor(), [&] { f->list().spdInserisci->click(); }, [&] {
            QVERIFY(editor().spdAnnulla->isVisible());
            // openNewPlan was not used here, so the Id comes from the current row of the plans
            // dataset. It must be read before the first planRows call and before Annulla removes
            // the row.
            m_plan = f->plans().FieldByName(QStringLiteral("Id"))->AsLargeInt();
            f->addPatientByCode(WorkPlanFixture::registerCode());
            f->addGroupByCode(QStringLiteral("P1"));
            QCOMPARE(planRows("count(*)", "PianoLavoro_Esami"), QStringLiteral("3"));
            editor().spdAnnulla->click();
            QVERIFY(!editor().isVisible());
        }));
        QVERIFY(f->shownMessages().isEmpty());
        // The child tables are checked on their own, since patients or exams left without their
        // plan would not show in the count of plans.
        for (const char *table : {"PianoLavoro_Esami", "PianoLavoro_Pazienti"})
            QCOMPARE(planRows("count(*)", table), QStringLiteral("0"));
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from PianoLavoro where Id = %1").arg(m_plan)), QStringLiteral("0"));
        // The same editor form serves the next plan, so its state as a new plan must not survive
        // the cancel.
        QVERIFY(!editor().spdAnnulla->isVisible());
    }

    // Modified is read before Indietro, because leaving the editor stores the header. The note is
    // then looked up in the table, not in the field that was typed into.
    void typingInTheHeaderMarksThePlanModified()
    {
        openNewPlan();
        PatientsFixture::typeInto(editor().DBEdit13, QStringLiteral("Turno del mattino"));
        QVERIFY(editor().Modified());
        editor().spdIndietro->click();
        QVERIFY(!editor().isVisible());
        QCOMPARE(f->scalar(QStringLiteral("select Note from PianoLavoro where Id = %1").arg(m_plan)),
                 QStringLiteral("Turno del mattino"));
    }

    // Printing and leaving are both refused while the date is empty, which is why the same message
    // is expected twice.
    void emptyDateKeepsTheEditorOpenAndPrintsNothing()
    {
        openNewPlan();
        // Needed to reach the date check: without a patient the print button does nothing and
        // shows no message, as printsWaitForAPatient checks.
        f->addPatientByCode(WorkPlanFixture::registerCode());
        editor().DBEdit9->setFocus();
        editor().DBEdit9->selectAll();
        QTest::keyClick(editor().DBEdit9, Qt::Key_Delete);
        editor().spdStampa->click();
        editor().spdIndietro->click();
        QCOMPARE(f->shownMessages(), (QStringList{"Messaggio di errore: Attenzione manca la Data!",
                                                  "Messaggio di errore: Attenzione manca la Data!"}));
        QVERIFY(editor().isVisible());
        // The cursor must be left in the date field, ready for the user to fill it.
        QCOMPARE(editor().focusWidget(), editor().DBEdit9);
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from TempStampa")), QStringLiteral("0"));
    }

    // --- patients -------------------------------------------------------------

    void patientsByHandAndByFiscalCode()
    {
        // A filter that is not empty lets the last checks tell one that was put back from one that
        // was merely cleared.
        form_DB->TablePazienti.setFilter(QStringLiteral("Annullato = 0"));
        openNewPlan();
        f->addPatientByHand(QStringLiteral("Verdi"), QStringLiteral("Ugo"), QStringLiteral("VRDGUO60"));
        f->addPatientByCode(WorkPlanFixture::registerCode());    // in the register
        f->addPatientByCode(WorkPlanFixture::earlierPlanCode()); // only in an earlier plan
        f->addPatientByCode(QStringLiteral("X'1"));         // nowhere
        QVERIFY2(f->shownMessages().isEmpty(), qPrintable(f->shownMessages().join('\n')));
        // Of the four, just the patient found in the register gets a Paziente_Id, here 7. The one
        // known from an earlier plan brings the name but no link. An unknown code still makes a
        // row, with the code alone, and its apostrophe must pass through the search and the insert
        // unharmed.
        QCOMPARE(patientsStored(), QStringLiteral("1 Verdi Ugo VRDGUO60 -,2 Rossi Anna RSSNNA80A41H501X 7,"
                                                  "3 Bianchi Luca BNCLCU75B12F205Y -,4 - - X'1 -"));
        // Ora is hour, dot, minute without leading zeros: 9.5 and 23.59 match, 09.05 and 24.0 do
        // not.
        const QRegularExpression time(QStringLiteral("^([0-9]|1[0-9]|2[0-3])\\.([0-9]|[1-5][0-9])$"));
        for (const QString &ora : f->column(QStringLiteral("select Ora as v from PianoLavoro_Pazienti where PianoLavoro_Id = %1")
                                                .arg(m_plan)))
            QVERIFY2(time.match(ora).hasMatch(), qPrintable(ora));
        // The typed code stays; the register's own filter is back.
        QCOMPARE(editor().Edit2->text(), QStringLiteral("X'1"));
        QCOMPARE(form_DB->TablePazienti.Filter(), QStringLiteral("Annullato = 0"));
        QVERIFY(editor().DBGrid2->isEnabled());
        // The patient added last becomes the current row, so exams added next go to that one.
        QCOMPARE(f->patients().FieldByName(QStringLiteral("Numero"))->AsInteger(), 4);
    }

    void numbersGoOnAfterADelete()
    {
        openNewPlan();
        for (int i = 0; i < 3; ++i)
            f->addPatientByCode(WorkPlanFixture::registerCode());
        // With patient 2 gone, 1 and 3 are left. Counting the rows would give 3 a second time, so
        // the next number has to be 4.
        f->goToPatient(2);
        f->script().answer(MessageAnswer::Yes);
        editor().spdEliminaDett->click();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        QCOMPARE(planRows("Numero", "PianoLavoro_Pazienti"), QStringLiteral("1,3,4"));
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di avviso: Sei sicuro di voler eliminare il paziente ??"});
    }

    // A default stored in Personalizzazioni replaces the computed number for every new patient.
    // Both rows therefore get 50, and the repeated number is accepted.
    void aStoredDefaultNumberWins()
    {
        f->exec(QStringLiteral("insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values"
                               " ('PianoLavoro_Pazienti', 'Numero', 'n', '50'), ('PianoLavoro_Pazienti', 'Note', 't', 'dal CUP')"));
        // The rows were inserted by plain SQL, so the open dataset has to read them again before
        // the editor can find the defaults.
        form_DB->TablePersonalizzazioni.Requery();
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        f->addPatientByCode(QStringLiteral("X1"));
        QCOMPARE(patientsStored(), QStringLiteral("50 Rossi Anna RSSNNA80A41H501X 7,50 - - X1 -"));
        QCOMPARE(planRows("Note", "PianoLavoro_Pazienti"), QStringLiteral("dal CUP,dal CUP"));
    }

    void deletingAPatientTakesItsExamsOnly()
    {
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        f->addGroupByCode(QStringLiteral("P1"));
        f->addPatientByCode(WorkPlanFixture::earlierPlanCode());
        f->addGroupByCode(QStringLiteral("D'1"));
        // The patient added last is current, so the first one must be selected before the delete.
        f->goToPatient(1);
        f->script().answer(MessageAnswer::No);
        editor().spdEliminaDett->click();
        // No keeps everything: three exams from P1 and one from D'1.
        QCOMPARE(planRows("count(*)", "PianoLavoro_Esami"), QStringLiteral("4"));
        f->script().answer(MessageAnswer::Yes);
        editor().spdEliminaDett->click();
        QCOMPARE(planRows("Numero", "PianoLavoro_Pazienti"), QStringLiteral("2"));
        // E03 belongs to both groups, so this also shows that the exams are deleted by patient and
        // not by code. The other patient's E03 stays.
        QCOMPARE(planRows("Codice", "PianoLavoro_Esami"), QStringLiteral("E03"));
        QCOMPARE(examsShown(), QStringList{"E03"});
    }

    // The database refuses the patient's row after its exams went: both stay.
    void deletingAPatientIsAllOrNothing()
    {
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        f->addGroupByCode(QStringLiteral("P1"));
        // In SQLite raise(abort) undoes the failing statement but not the ones before it in the
        // same transaction. The three exams are still there only if both deletes share a
        // transaction that is rolled back.
        f->exec(QStringLiteral("create trigger refuse before delete on PianoLavoro_Pazienti"
                               " begin select raise(abort, 'scrittura rifiutata'); end"));
        f->script().answer(MessageAnswer::Yes);
        editor().spdEliminaDett->click();
        QCOMPARE(planRows("count(*)", "PianoLavoro_Pazienti"), QStringLiteral("1"));
        QCOMPARE(planRows("count(*)", "PianoLavoro_Esami"), QStringLiteral("3"));
        // The question comes first, then the error, which must carry the database's own text.
        QCOMPARE(f->shownMessages().size(), 2);
        QVERIFY2(f->shownMessages().last().contains(QLatin1String("scrittura rifiutata")), qPrintable(f->shownMessages().last()));
        // The datasets are checked as well as the tables, so that the grids do not go on showing a
        // delete that was undone.
        QCOMPARE(f->patients().RecordCount(), 1);
        QCOMPARE(examsShown(), (QStringList{"E01", "E02", "E03"}));
    }

    // --- exams ----------------------------------------------------------------

    void examGridFollowsTheCurrentPatient()
    {
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        f->addGroupByCode(QStringLiteral("P1"));
        f->addPatientByCode(WorkPlanFixture::earlierPlanCode());
        // A patient just added has no exams, so the three of the previous patient must leave the
        // grid at once.
        QCOMPARE(examsShown(), QStringList{});
        f->addGroupByCode(QStringLiteral("D'1"));
        f->goToPatient(1);
        QCOMPARE(examsShown(), (QStringList{"E01", "E02", "E03"}));
        f->goToPatient(2);
        QCOMPARE(examsShown(), QStringList{"E03"});
        // The dataset may be right while the view still holds old rows, so the grid's model is
        // counted too.
        QCOMPARE(editor().DBGrid1->model()->rowCount(), 1);
    }

    // VUOTO is a known group that has no exams: nothing is added and nothing is said. ZZ is
    // unknown and gets the message, while an empty box is ignored without one.
    void examsByGroupCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("stored"); // group code, exam code, row number, Um
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("found, in the group's order")
            << "P1" << "P1 E01 1 1,P1 E02 2 1,P1 E03 3 1" << QStringList{};
        QTest::newRow("apostrophe in the code") << "D'1" << "D'1 E03 1 1" << QStringList{};
        QTest::newRow("not found")
            << "ZZ" << ""
            << QStringList{"Messaggio di avviso: Attenzione il codice dell'impegnativa non risulta tra i gruppi di esami "
                           "codificati !!"};
        QTest::newRow("group without rows") << "VUOTO" << "" << QStringList{};
        QTest::newRow("empty box") << "" << "" << QStringList{};
    }
    void examsByGroupCode()
    {
        QFETCH(QString, code);
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        f->addGroupByCode(code);
        QTEST(planRows("Codice_GruppoEsami || ' ' || Codice || ' ' || NumeroRiga || ' ' || Um", "PianoLavoro_Esami"),
              "stored");
        QTEST(f->shownMessages(), "messages");
        // The search must leave no filter on the group headers, because the lookup of groups uses
        // the same dataset and would list a single group.
        QCOMPARE(form_DB->TableGruppiEsamiTestata.Filter(), QString());
        QCOMPARE(editor().Edit1->text(), code);
    }

    // Typed code, group lookup and insert button are tried in turn. Each is stopped by the same
    // message, so three messages stand for three refusals.
    void everyWayOfAddingExamsNeedsAPatient()
    {
        openNewPlan();
        f->addGroupByCode(QStringLiteral("P1"));
        PatientsFixture::chooseInLookup(editor().DBLookupComboBox4, QStringLiteral("Prelievo base"));
        editor().spdInserisciEsami->click();
        const QString message = QStringLiteral("Messaggio di avviso: Prima di inserire un esame è necessario aggiungere un paziente");
        QCOMPARE(f->shownMessages(), (QStringList{message, message, message}));
        QCOMPARE(planRows("count(*)", "PianoLavoro_Esami"), QStringLiteral("0"));
    }

    // The chosen group's own code, whatever the code box holds.
    void examsByGroupChosenInTheList()
    {
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        // The box says P1 while the list chooses the group D'1. Rows of P1 in the result would
        // mean that the code was taken from the box.
        editor().Edit1->setText(QStringLiteral("P1"));
        PatientsFixture::chooseInLookup(editor().DBLookupComboBox4, QStringLiteral("Apostrofo"));
        QCOMPARE(planRows("Codice_GruppoEsami || ' ' || Esame || ' ' || Esame_ID", "PianoLavoro_Esami"),
                 QStringLiteral("D'1 Colesterolo 3"));
        QCOMPARE(form_DB->TableGruppiEsamiTestata.Filter(), QString());
        QVERIFY(f->shownMessages().isEmpty());
    }

    void examByHandIsChosenInTheDialog()
    {
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        TfrmModifica_PianoLavoro_Esami &dialog = f->examDialog();
        QVERIFY(PatientsFixture::whileShown(&dialog, [&] { editor().spdInserisciEsami->click(); }, [&] {
            QVERIFY(dialog.spdAnnulla->isVisible());
            // The first Indietro finds no exam chosen: it shows the error and keeps the dialog
            // open. After the choice the same button stores the row and closes.
            dialog.spdIndietro->click();
            QVERIFY(dialog.isVisible());
            PatientsFixture::chooseInLookup(dialog.DBLookupComboBox1, QStringLiteral("GLICEMIA"));
            dialog.spdIndietro->click();
            QVERIFY(!dialog.isVisible());
        }));
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di errore: Attenzione manca l'Esame!"});
        // An exam chosen by hand belongs to no group, so its group code is null and shows as '-'.
        // Row number and Um both start at 1.
        QCOMPARE(planRows("ifnull(Codice_GruppoEsami, '-') || ' ' || Codice || ' ' || Esame || ' ' || NumeroRiga || ' ' || Um",
                          "PianoLavoro_Esami"),
                 QStringLiteral("- E02 Glicemia 1 1"));
        QVERIFY(!dialog.spdAnnulla->isVisible());
    }

    // Whichever way a row is added, it gets one more than the highest
    // number the patient's rows have, gaps left by a delete included.
    void everyWayNumbersAfterTheHighestRow()
    {
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        TfrmModifica_PianoLavoro_Esami &dialog = f->examDialog();
        // Passes on the result of whileShown, so every use is wrapped in QVERIFY.
        const auto addByHand = [&](const QString &exam) {
            return PatientsFixture::whileShown(&dialog, [&] { editor().spdInserisciEsami->click(); }, [&] {
                PatientsFixture::chooseInLookup(dialog.DBLookupComboBox1, exam);
                dialog.spdIndietro->click();
            });
        };
        QVERIFY(addByHand(QStringLiteral("GLICEMIA")));
        f->addGroupByCode(QStringLiteral("P1"));
        QVERIFY(addByHand(QStringLiteral("COLESTEROLO")));
        // The exam added by hand takes 1, the three of P1 take 2, 3 and 4, and the next one by
        // hand takes 5. The group's own numbering from 1 is not copied.
        QCOMPARE(planRows("Codice || ' ' || NumeroRiga", "PianoLavoro_Esami"),
                 QStringLiteral("E02 1,E01 2,E02 3,E03 4,E03 5"));

        // Leaves 1, 2 and 4, so the next number is 5. Counting the rows would give 4 again, and a
        // number remembered from before this delete would give 6.
        f->exec(QStringLiteral("delete from PianoLavoro_Esami where NumeroRiga in (3, 5)"));
        f->addGroupByCode(QStringLiteral("D'1"));
        QCOMPARE(planRows("Codice || ' ' || NumeroRiga", "PianoLavoro_Esami"), QStringLiteral("E02 1,E01 2,E03 4,E03 5"));
        QVERIFY(f->shownMessages().isEmpty());
    }

    // In the order the exam list showed them, sorted by the user.
    void examsPickedInTheExamList()
    {
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        // e1, E03, E02, E01, D'1 ... (the exam fixture's codes and ours)
        form_DB->Table1.setSort(QStringLiteral("Codice DESC"));
        QVERIFY(PatientsFixture::whileShown(Form2, [&] { editor().spdCerca->click(); }, [&] {
            // Rows count from 0, so E02 is clicked first and E03 second. They are stored the other
            // way round, because the list's order decides and not the order of the clicks.
            LabFixture::ctrlClickRows(Form2->DBGrid1, {2, 1});
            Form2->spdAvanti->click();
        }));
        // Leaving the list with Indietro must add nothing, not even the exams picked on the visit
        // before.
        QVERIFY(PatientsFixture::whileShown(Form2, [&] { editor().spdCerca->click(); },
                                            [&] { Form2->spdIndietro->click(); }));
        QVERIFY(f->shownMessages().isEmpty());
        QCOMPARE(planRows("ifnull(Codice_GruppoEsami, '-') || ' ' || Codice || ' ' || Esame || ' ' || NumeroRiga",
                          "PianoLavoro_Esami"),
                 QStringLiteral("- E03 Colesterolo 1,- E02 Glicemia 2"));
        // The grid does not follow NumeroRiga: E02, numbered 2, stands before E03, numbered 1.
        QCOMPARE(examsShown(), (QStringList{"E02", "E03"}));
    }

    void deletingAnExamAsksFirst()
    {
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        f->addGroupByCode(QStringLiteral("P1"));
        f->exams().Locate(QStringLiteral("Codice"), QStringLiteral("E02"));
        // No answer is scripted for this first question, and the exam stays. Had it gone, the
        // second click would have taken another row, and one exam would be left instead of two.
        editor().spdEliminaEsame->click();
        f->script().answer(MessageAnswer::Yes);
        editor().spdEliminaEsame->click();
        // The rows left are not renumbered: E03 keeps its 3.
        QCOMPARE(planRows("Codice || ' ' || NumeroRiga", "PianoLavoro_Esami"), QStringLiteral("E01 1,E03 3"));
        const QString question = QStringLiteral("Messaggio di avviso: Sei sicuro di voler eliminare l'Esame ??");
        QCOMPARE(f->shownMessages(), (QStringList{question, question}));
    }

    // --- prints ---------------------------------------------------------------

    void labelsPrintThroughTheReportPrinter_data()
    {
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("layout");
        QTest::newRow("labels") << false << "EtichettePazienti.rpt";
        QTest::newRow("small labels") << true << "EtichettePiccole.rpt";
    }
    void labelsPrintThroughTheReportPrinter()
    {
        QFETCH(bool, small);
        QFETCH(QString, layout);
        const ProgramFolderFixture &program = f->program();
        // Takes the place of Stampa in the program folder and leaves a marker when it is started,
        // so the click can be checked apart from the printing.
        program.installStandInPrinter();
        program.write(QStringLiteral("percorso.txt"), f->databasePath().toUtf8() + "\r\n");
        copyShippedTemplates(program.folder());
        f->exec(QStringLiteral("update opzioni set EtichettePiccole = %1").arg(small ? 1 : 0));
        // The option was changed by plain SQL; without this the editor would still see the old
        // value and could choose the other layout.
        form_DB->TableOpzioni.Requery();
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        f->addPatientByCode(WorkPlanFixture::earlierPlanCode()); // labelled although it has no exam
        editor().spdStampaEtichette->click();
        QVERIFY(f->shownMessages().isEmpty());
        // The printer runs as a process of its own, so the marker may appear after click has
        // returned. QTRY_VERIFY keeps looking for it until its time runs out.
        QTRY_VERIFY(QFile::exists(program.stampaMarker()));
        // Both orientations must name the same template, with a folder in front of it. SQLite
        // gives 1 for a true condition, and the percent sign before the slash is no marker for
        // arg.
        QCOMPARE(f->scalar(QStringLiteral("select NomeReport = NomeReportLandscape and NomeReport like '%/' || %1"
                                          " from TempStampa").arg(sqliteText(layout))),
                 QStringLiteral("1"));
        // Must go before printedRequest runs the real Stampa in the same folder.
        QVERIFY(QFile::remove(program.file(QStringLiteral("Stampa"))));

        const QString text = printedRequest(QStringLiteral("etichette.pdf"));
        for (const char *printed : {"N. 1", "Rossi Anna", "RSSNNA80A41H501X", "N. 2", "Bianchi Luca", "BNCLCU75B12F205Y"})
            QVERIFY2(text.contains(QLatin1String(printed)), qPrintable(printed + QStringLiteral(" missing in:\n") + text));
    }

    void planPrintsItsPatientsWithTheirExams()
    {
        const ProgramFolderFixture &program = f->program();
        program.installStandInPrinter();
        program.write(QStringLiteral("percorso.txt"), f->databasePath().toUtf8() + "\r\n");
        copyShippedTemplates(program.folder());
        openNewPlan();
        f->addPatientByCode(WorkPlanFixture::registerCode());
        f->addGroupByCode(QStringLiteral("P1"));
        f->addPatientByCode(WorkPlanFixture::earlierPlanCode()); // no exam: not on the plan
        // No step saves this note before the print click, so finding it in the PDF shows that
        // printing stores the header first.
        PatientsFixture::typeInto(editor().DBEdit13, QStringLiteral("Sala due"));
        editor().spdStampa->click();
        QVERIFY(f->shownMessages().isEmpty());
        QTRY_VERIFY(QFile::exists(program.stampaMarker()));
        QVERIFY(QFile::remove(program.file(QStringLiteral("Stampa"))));

        const QString text = printedRequest(QStringLiteral("piano.pdf"));
        for (const char *printed : {"Piano di lavoro del 15/03/2030", "Sala due", "Rossi Anna", "Emocromo", "Glicemia",
                                    "Colesterolo", "P1"})
            QVERIFY2(text.contains(QLatin1String(printed)), qPrintable(printed + QStringLiteral(" missing in:\n") + text));
        QVERIFY(!text.contains(QLatin1String("Bianchi")));
        // The exams are printed in the group's order, Emocromo first. Sorted by name, Colesterolo
        // would come before it.
        QVERIFY(text.indexOf(QLatin1String("Emocromo")) < text.indexOf(QLatin1String("Colesterolo")));
    }

    // With no patient both print buttons do nothing at all: no request is written and no message
    // is shown.
    void printsWaitForAPatient()
    {
        f->program().installStandInPrinter();
        openNewPlan();
        editor().spdStampa->click();
        editor().spdStampaEtichette->click();
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from TempStampa")), QStringLiteral("0"));
        QVERIFY(f->shownMessages().isEmpty());
    }
};

// The class is declared in this source file, so its moc output has to be included below, after the
// declaration.
QTEST_MAIN(TestPianoLavoroDettaglio)
#include "tst_piano_lavoro_dettaglio.moc"
