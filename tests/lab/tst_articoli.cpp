/*
 * Drives the exam list Form2 in its two uses: as a picker that hands exams to a caller, and as the
 * archive where exams are opened, added and deleted. The outcome is read from the list's dataset,
 * from the globals WhereEsamiSelezionati and EsameScelto, and from the stored rows. Windows are
 * opened through PatientsFixture::whileShown, which takes the window, the action that opens it and
 * the steps to do while it is open. The globals outlive a fixture, so init sets them again before
 * a test.
 */
#include "support/LabFixture.h"

#include "lab/SceltaEsami.h"
#include "lab/articoli.h"
#include "lab/articoliDettaglio.h"
#include "patients/support/PatientsFixture.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

using ui::MessageAnswer;

// Row numbers in the tests refer to LabFixture's list order 7, 9, 12, 15, 27, so row 2 is the exam
// with Id 12 as long as no sort or filter is on.
class TestArticoli : public QObject {
    Q_OBJECT

private:
    // Form2 is valid only while this fixture lives, because the fixture creates and deletes the
    // forms; list() must not be used outside init and cleanup.
    std::unique_ptr<LabFixture> f;
    TForm2 &list() const { return *Form2; }
    // Counts in the table and not in the list's dataset, so a search left active does not change
    // the number.
    int storedExams() const { return f->scalar(QStringLiteral("select count(*) from Esami")).toInt(); }

    // The picker as a caller runs it; `inside` works in the shown list.
    struct Picked {
        // Tells whether the list opened at all; chosen is the answer of ScegliEsami, and ids holds
        // the exams in the order in which they were handed over.
        bool shown = false;
        bool chosen = false;
        QList<int> ids;
    };
    // ScegliEsami runs as the opening action and calls back once for an exam handed over. The
    // callback gets the dataset by reference and not a copied record, so the Id is read on the
    // spot.
    Picked pick(const std::function<void()> &inside, OrdineEsamiScelti order = OrdineEsamiScelti::Archivio)
    {
        Picked picked;
        picked.shown = PatientsFixture::whileShown(&list(), [&] {
            picked.chosen = ScegliEsami([&](const db::Dataset &exam) {
                picked.ids.append(exam.FieldByName(QStringLiteral("Id"))->AsInteger());
            }, order);
        }, inside);
        return picked;
    }

    // The archive as the main window shows it.
    bool inArchive(const std::function<void()> &inside)
    {
        // The picker is expected to show these two buttons disabled, so they are enabled for the
        // archive only and disabled again once it has closed.
        list().spdElimina->setEnabled(true);
        list().spdInserisci->setEnabled(true);
        // Has to be set before the list is shown and lowered afterwards, or a later pick in the
        // same test would run in archive mode.
        ArchivioEsamiAttivo = true;
        const bool shown = PatientsFixture::whileShown(&list(), [&] { list().ShowModal(); }, inside);
        ArchivioEsamiAttivo = false;
        list().spdElimina->setEnabled(false);
        list().spdInserisci->setEnabled(false);
        return shown;
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init()
    {
        f = std::make_unique<LabFixture>();
        // No fixture exam has Id 99, so a test can tell a clause left untouched from one written
        // anew.
        WhereEsamiSelezionati = QStringLiteral("where id = 99"); // an earlier choice
        EsameScelto = false;
        PrefiltroEsami.clear();
    }
    // The old fixture must go before init builds the next one. Otherwise make_unique would create
    // the new forms first, and the old destructor's DeleteLabForms would then run with the new
    // ones in place.
    void cleanup() { f.reset(); }

    // --- the picker protocol ----------------------------------------------

    void pickerHandsOverTheMarkedRows_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("clause");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("one") << QList<int>{2} << "where id = 12" << QList<int>{12};
        // The clause is compared to the letter: the first term has a blank after the equals sign,
        // the terms that follow have none.
        QTest::newRow("two") << QList<int>{0, 1} << "where id = 7 or id =9" << QList<int>{7, 9};
        // Marked as rows 4, 2, 3, the exams still come out as 12, 15, 27: the order of the archive
        // decides, not that of the clicks.
        QTest::newRow("three, marked in any order") << QList<int>{4, 2, 3} << "where id = 12 or id =15 or id =27"
                                                    << QList<int>{12, 15, 27};
    }
    void pickerHandsOverTheMarkedRows()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, clause);
        QFETCH(QList<int>, ids);
        // No fixture code starts with Z, so the list would come up empty if the picker did not
        // drop this filter.
        form_DB->Table1.setFilter(QStringLiteral("Codice like 'Z*'")); // what another form left
        bool buttonsOff = false;
        const Picked picked = pick([&] {
            // Noted here and judged after the window has closed, because a failing QVERIFY inside
            // the lambda would leave only the lambda and not the test.
            buttonsOff = !list().spdInserisci->isEnabled() && !list().spdElimina->isEnabled();
            LabFixture::ctrlClickRows(list().DBGrid1, rows);
            list().spdAvanti->click();
        });
        QVERIFY(picked.shown);
        QVERIFY(buttonsOff);
        QVERIFY(picked.chosen);
        QVERIFY(EsameScelto);
        QCOMPARE(WhereEsamiSelezionati, clause);
        QCOMPARE(picked.ids, ids);
        QVERIFY(!list().isVisible());
        QCOMPARE(f->exams().Filter(), QString());
    }

    void pickerWithoutMarksTakesTheRowUnderTheCursor()
    {
        const Picked picked = pick([&] {
            list().DBGrid1->setFocus();
            // Two steps down from row 0 reach row 2, Id 12. Moving with the keys marks nothing,
            // which the count below confirms before Avanti falls back on the current row.
            QTest::keyClick(list().DBGrid1, Qt::Key_Down);
            QTest::keyClick(list().DBGrid1, Qt::Key_Down);
            QCOMPARE(list().DBGrid1->SelectedCount(), 0);
            list().spdAvanti->click();
        });
        QVERIFY(picked.chosen);
        QCOMPARE(WhereEsamiSelezionati, QStringLiteral("where id = 12"));
        QCOMPARE(picked.ids, QList<int>{12});
    }

    void doubleClickChooses()
    {
        const Picked picked = pick([&] {
            const QRect cell = list().DBGrid1->visualRect(list().DBGrid1->model()->index(3, 1));
            QTest::mouseDClick(list().DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        });
        QVERIFY(picked.chosen);
        QCOMPARE(picked.ids, QList<int>{15});
    }

    void indietroChoosesNothing()
    {
        const Picked picked = pick([&] {
            // Two rows are marked first, to show that Indietro drops the marks and does not hand
            // them over.
            LabFixture::ctrlClickRows(list().DBGrid1, {0, 1});
            list().spdIndietro->click();
        });
        QVERIFY(picked.shown);
        QVERIFY(!picked.chosen);
        QVERIFY(!EsameScelto);
        QCOMPARE(WhereEsamiSelezionati, QStringLiteral("where id = 99")); // left as it was
        QVERIFY(picked.ids.isEmpty());
    }

    void anEmptyListChoosesNothing()
    {
        bool stillOpen = false;
        const Picked picked = pick([&] {
            list().Edit2->setText(QStringLiteral("nessuno"));
            list().BitBtn2->click();
            QCOMPARE(f->exams().RecordCount(), 0);
            list().spdAvanti->click();
            // Avanti with no row to take leaves the list open and says nothing, so the test needs
            // Indietro to get out.
            stillOpen = list().isVisible();
            list().spdIndietro->click();
        });
        QVERIFY(stillOpen);
        QVERIFY(!picked.chosen);
        QVERIFY(picked.ids.isEmpty());
        QVERIFY(f->shownMessages().isEmpty());
    }

    void pickedExamsCanFollowTheListsOrder()
    {
        const auto markAllSortedByDescription = [&] {
            // A click on the title of column 1 sorts by description: Ecografia,
            // Elettrocardiogramma, Emocromo, Glicemia, Radiografia, which are Ids 9, 12, 7, 27,
            // 15.
            list().DBGrid1TitleClick(list().DBGrid1->Columns().Items(1));
            list().DBGrid1->ClearSelectedRows(); // the marks stay from one showing to the next
            LabFixture::ctrlClickRows(list().DBGrid1, {0, 1, 2, 3, 4});
            list().spdAvanti->click();
        };
        QCOMPARE(pick(markAllSortedByDescription, OrdineEsamiScelti::Elenco).ids, (QList<int>{9, 12, 7, 27, 15}));
        // The sort belongs to the dataset both passes share; emptying it lets the second pass
        // begin from the same state as the first.
        f->exams().setSort(QString());
        // The list is sorted by description here too, yet Archivio hands the exams over in
        // catalogue order.
        QCOMPARE(pick(markAllSortedByDescription, OrdineEsamiScelti::Archivio).ids, (QList<int>{7, 9, 12, 15, 27}));
    }

    void selectAllMarksEveryRowOfTheSearch()
    {
        const Picked picked = pick([&] {
            // The branch search leaves Ids 7 and 27, first and last of the catalogue, so marking
            // hidden rows as well would show up in the clause.
            list().Edit4->setText(QStringLiteral("Lab"));
            list().BitBtn2->click();
            list().findChild<QAction *>(QStringLiteral("SelezionaTutti1"))->trigger();
            list().spdAvanti->click();
        });
        QCOMPARE(WhereEsamiSelezionati, QStringLiteral("where id = 7 or id =27"));
        QCOMPARE(picked.ids, (QList<int>{7, 27}));
    }

    // --- search and count -------------------------------------------------

    void searchFilter_data()
    {
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("branca");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("count");
        QTest::newRow("apostrophe doubled") << "Radiografia dell'anca" << "" << ""
                                            << "Descrizione like 'Radiografia dell''anca*'" << 1;
        // A lone asterisk yields no condition at all, so the filter stays empty and the five exams
        // remain.
        QTest::newRow("asterisk alone adds nothing") << "*" << "" << "" << "" << 5;
        // The typed asterisk is kept and the usual one is added after it, giving 'e**', which
        // still finds e1.
        QTest::newRow("code with its own asterisk") << "" << "e*" << "" << "Codice like 'e**'" << 1;
        // Three exams begin with E; the code A leaves only A12. The conditions stand in a fixed
        // order: description, code, branch.
        QTest::newRow("description, code, branch, whatever the tab order")
            << "E" << "A" << "Lab" << "Descrizione like 'E*' and Codice like 'A*' and Branca like 'Lab*'" << 1;
    }
    void searchFilter()
    {
        QFETCH(QString, descrizione);
        QFETCH(QString, codice);
        QFETCH(QString, branca);
        QFETCH(QString, filter);
        QFETCH(int, count);
        // The list is not shown here: filling the boxes and clicking the button is enough to set
        // the filter.
        list().Edit2->setText(descrizione);
        list().Edit1->setText(codice);
        list().Edit4->setText(branca);
        list().BitBtn2->click();
        QCOMPARE(f->exams().Filter(), filter);
        QCOMPARE(f->exams().RecordCount(), count);
    }

    void thePrefilterStandsFirstAndStaysAfterTheReset()
    {
        // Branch 2 holds only exam 12, so the count of 1 after the reset shows that the reset
        // empties the boxes but keeps the prefilter.
        PrefiltroEsami = QStringLiteral("Branca_id = 2");
        list().Edit2->setText(QStringLiteral("E"));
        list().BitBtn2->click();
        QCOMPARE(f->exams().Filter(), QStringLiteral("Branca_id = 2 and Descrizione like 'E*'"));
        list().BitBtn3->click();
        QCOMPARE(f->exams().Filter(), QStringLiteral("Branca_id = 2"));
        QCOMPARE(f->exams().RecordCount(), 1);
    }

    void enterSearchesAndResetEmptiesTheBoxes()
    {
        PatientsFixture::whileShown(&list(), [&] { list().ShowModal(); }, [&] {
            PatientsFixture::typeInto(list().Edit2, QStringLiteral("El"));
            QCOMPARE(f->exams().Filter(), QString()); // no search while typing
            QTest::keyClick(list().Edit2, Qt::Key_Return);
            QCOMPARE(f->exams().Filter(), QStringLiteral("Descrizione like 'El*'"));
            QVERIFY(list().Edit2->hasFocus());
            // Down moves on to the branch box, while Enter just before searched and left the focus
            // where it was.
            QTest::keyClick(list().Edit2, Qt::Key_Down);
            QVERIFY(list().Edit4->hasFocus());
            list().BitBtn3->click();
            list().spdIndietro->click();
        });
        QCOMPARE(f->exams().Filter(), QString());
        QVERIFY(list().Edit2->text().isEmpty());
    }

    void countIsThatOfTheSearch()
    {
        // Emocromo, Ecografia and Elettrocardiogramma match, so the message must say 3 and not the
        // 5 of the whole table.
        list().Edit2->setText(QStringLiteral("E"));
        list().BitBtn2->click();
        list().Contarecords1->trigger();
        QCOMPARE(f->shownMessages(), QStringList{"Numero dei records: 3"});

        // Messages add up over a test; without this the first count would hide whether the empty
        // search stays silent.
        f->clearMessages();
        list().Edit2->setText(QStringLiteral("nessuno"));
        list().BitBtn2->click();
        list().Contarecords1->trigger();
        QVERIFY(f->shownMessages().isEmpty());
    }

    // --- the archive --------------------------------------------------------

    void avantiInTheArchiveOpensTheLastMarkedExam()
    {
        QString shown;
        bool listStaysOpen = false;
        const bool opened = inArchive([&] {
            // Rows 1 and 3 are Ids 9 and 15. The detail form opens on 15, the last one, while the
            // clause names both.
            LabFixture::ctrlClickRows(list().DBGrid1, {1, 3});
            PatientsFixture::whileShown(Form3, [&] { list().spdAvanti->click(); }, [&] {
                shown = Form3->DBEdit2->text();
                Form3->spdIndietro->click();
            });
            listStaysOpen = list().isVisible();
            list().spdIndietro->click();
        });
        QVERIFY(opened);
        QCOMPARE(shown, QStringLiteral("Radiografia dell'anca"));
        QVERIFY(listStaysOpen);
        QCOMPARE(WhereEsamiSelezionati, QStringLiteral("where id = 9 or id =15"));
    }

    void aNewExamInTheArchive()
    {
        // This row supplies the branch a new exam starts with. It is written straight to the
        // database, so the dataset has to be read again to see it.
        f->exec(QStringLiteral("insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values"
                               " ('Esami', 'Branca', 't', 'Cardiologia')"));
        form_DB->TablePersonalizzazioni.Requery();
        bool annullaShown = false;
        QString branch;
        inArchive([&] {
            // A search that finds nothing is active when the exam is added, so the new row could
            // not be listed if the insert kept it.
            list().Edit2->setText(QStringLiteral("nessuno"));
            list().BitBtn2->click();
            PatientsFixture::whileShown(Form3, [&] { list().spdInserisci->click(); }, [&] {
                annullaShown = Form3->spdAnnulla->isVisible();
                branch = Form3->dataset().FieldByName(QStringLiteral("Branca"))->AsString();
                PatientsFixture::typeInto(Form3->DBEdit1, QStringLiteral("N1"));
                PatientsFixture::typeInto(Form3->DBEdit2, QStringLiteral("Nuovo esame"));
                Form3->spdIndietro->click();
            });
            list().spdIndietro->click();
        });
        // The key is given on insert, so the test finds it through the code it typed.
        const QString id = f->scalar(QStringLiteral("select Id from Esami where Codice = 'N1'"));
        QVERIFY(annullaShown);
        QCOMPARE(branch, QStringLiteral("Cardiologia"));
        QCOMPARE(WhereEsamiSelezionati, QStringLiteral("where id = ") + id);
        QVERIFY(!EsameScelto); // Indietro of the list came last
        // The search text is put together from code and description. The default fills only the
        // branch's text, hence Branca_id 0 beside 'Cardiologia'.
        QCOMPARE(f->scalar(QStringLiteral("select DescrizioneRicerca || '|' || Branca_id from Esami where Id = ") + id),
                 QStringLiteral("N1 - Nuovo esame|0"));
        QVERIFY(list().Edit2->text().isEmpty()); // the insert reset the search
        // isVisible would be false for a button on a closed form anyway; isVisibleTo asks whether
        // it would show when the form opens again.
        QVERIFY(!Form3->spdAnnulla->isVisibleTo(Form3));
    }

    void aNewExamLeftEmptyIsCheckedAndAnnullaRemovesIt()
    {
        QStringList messages;
        inArchive([&] {
            PatientsFixture::whileShown(Form3, [&] { list().spdInserisci->click(); }, [&] {
                // The flag is already up while the new exam is being entered, before anything is
                // saved.
                QVERIFY(EsameScelto);
                Form3->spdIndietro->click(); // nothing typed: the checks hold it open
                QVERIFY(Form3->isVisible());
                messages = f->shownMessages();
                Form3->spdAnnulla->click();
            });
            list().spdIndietro->click();
        });
        QCOMPARE(messages, QStringList{"Messaggio di errore: Attenzione manca il Codice"});
        QCOMPARE(storedExams(), 5);
        QCOMPARE(f->shownMessages().size(), 1); // no question for the exam just added
    }

    // The question says what the exam is part of: its groups lose it.
    void eliminaNamesTheGroupsAndPlansOfTheExam_data()
    {
        QTest::addColumn<int>("exam");
        QTest::addColumn<QString>("question");
        const QString plain = QStringLiteral("Sei sicuro di voler eliminare l'esame");
        // Exam 9 is in no group and no plan, so the question stands alone; the other rows get one
        // more line for groups and one for plans.
        QTest::newRow("in nothing") << 9 << plain;
        QTest::newRow("in one group and one plan")
            << 12 << plain + "\n\nL'esame sarà tolto anche dal gruppo G1 (Controllo base).\n"
                             "L'esame è presente in 1 piano di lavoro.";
        QTest::newRow("in two groups and two plans")
            << 7 << plain + "\n\nL'esame sarà tolto anche dai gruppi G1 (Controllo base), G2 (Cuore).\n"
                            "L'esame è presente in 2 piani di lavoro.";
    }
    void eliminaNamesTheGroupsAndPlansOfTheExam()
    {
        QFETCH(int, exam);
        QFETCH(QString, question);
        // Exam 7 gets three plan rows, two of them in plan 1 for different patients, so the
        // question must count 2 plans and not 3.
        f->exec(QStringLiteral(
            "insert into GruppoEsami_Righe (Gruppo_Esame_ID, Esame_Id, Ordine) values (2, 7, 1);"
            "insert into PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, Esame_ID, Esame) values"
            " (1, 1, 12, 'Elettrocardiogramma'), (1, 1, 7, 'Emocromo'), (1, 2, 7, 'Emocromo'), (2, 3, 7, 'Emocromo');"));
        f->locateExam(exam);
        // The answer is queued before the click, since the question is put while the click is
        // still being handled.
        f->script().answer(MessageAnswer::No);
        inArchive([&] { list().spdElimina->click(); });
        QCOMPARE(f->shownMessages(), QStringList{QStringLiteral("Messaggio di avviso: ") + question});
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from Esami where Id = %1").arg(exam)), QStringLiteral("1"));
    }

    void eliminaAsksFirst()
    {
        f->locateExam(12);
        // Answers are used up in order: No for the first click, which must leave the 5 exams, and
        // Yes for the second.
        f->script().answer(MessageAnswer::No);
        f->script().answer(MessageAnswer::Yes);
        inArchive([&] {
            list().spdElimina->click();
            QCOMPARE(storedExams(), 5);
            list().spdElimina->click();
            list().spdIndietro->click();
        });
        // The same text twice proves that the second click asks again. No plan holds the exam in
        // this test, so only the group line follows.
        QCOMPARE(f->shownMessages(), QStringList(2, "Messaggio di avviso: Sei sicuro di voler eliminare l'esame\n\n"
                                                    "L'esame sarà tolto anche dal gruppo G1 (Controllo base)."));
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from Esami where Id = 12")), QStringLiteral("0"));
        QCOMPARE(f->exams().FieldByName(QStringLiteral("Id"))->AsInteger(), 9); // the one before
    }
};

QTEST_MAIN(TestArticoli)
#include "tst_articoli.moc"
