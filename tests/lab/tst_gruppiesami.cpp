/*
 * Drives the exam group screens through their widgets, with real key strokes and button clicks,
 * then compares what the datasets show and what the database stores. Each test starts on a fresh
 * fixture with the group list shown, opens the group editor from it and often a row editor or exam
 * picker from there. Actions run in a callback while a form is shown, and the callback ends by
 * closing that form. Expected values lean on the fixture's data: group 1 has the rows A12:1, C05:2
 * and one without an exam at order 3, while group 2 has none.
 */
#include "support/LabFixture.h"

#include "lab/GrigliaGruppiEsami.h"
#include "lab/GruppiEsami_Dettaglio.h"
#include "lab/Modifica_GruppoLavoro_Righe_Esami.h"
#include "lab/SceltaEsami.h"
#include "lab/articoli.h"
#include "patients/support/PatientsFixture.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QtTest>

using ui::MessageAnswer;

class TestGruppiEsami : public QObject {
    Q_OBJECT

private:
    // Replaced in init() and released in cleanup(), which Qt Test runs around each test, so no
    // test may count on rows that another one left.
    std::unique_ptr<LabFixture> f;
    // These accessors dereference the global form pointers at each call, so no reference is
    // carried over from one test to the next.
    TfrmGrigliaGruppiEsami &list() const { return *frmGrigliaGruppiEsami; }
    TfrmGruppiEsami_Dettaglio &editor() const { return *frmGruppiEsami_Dettaglio; }
    TfrmModifica_GruppoLavoro_Righe_Esami &rowEditor() const { return *frmModifica_GruppoLavoro_Righe_Esami; }
    db::Dataset &groups() const { return form_DB->TableGruppiEsamiTestata; }

    // "code:order" of the group's stored rows, in their listing order.
    QString storedRows(int group) const
    {
        // The left join keeps rows without an exam, and coalesce turns a null code or order into
        // "-", since a null would make the whole "code:order" text null and group_concat would
        // skip it. The inner query sorts before the codes are joined. A group with no rows gives
        // null, which the tests compare with QString().
        return f->scalar(QStringLiteral("select group_concat(r, ' ') from (select coalesce(e.Codice, '-') || ':'"
                                        " || coalesce(g.Ordine, '-') as r from GruppoEsami_Righe g left join Esami e"
                                        " on e.Id = g.Esame_Id where g.Gruppo_Esame_ID = %1"
                                        " order by g.Ordine, g.Id)").arg(group));
    }
    // The codes the editor's grid shows, top to bottom.
    static QStringList shownRows()
    {
        QStringList codes;
        // Reads the dataset behind the grid, not the painted cells. It is a different dataset from
        // TableGruppiEsamiRighe, which also counts rows without an exam.
        db::Dataset &view = form_DB->TableVisualizzaGruppiEsami_Righe;
        for (int row = 0; row < view.RecordCount(); ++row)
            codes.append(view.valueAt(row, view.FieldByName(QStringLiteral("Codice"))->Index()).toString());
        return codes;
    }

    // The group editor on a group, opened as the list's Avanti opens it.
    bool onGroup(int id, const std::function<void()> &inside)
    {
        // The editor opens on the list's current group, so the list is moved first. An unknown id
        // returns false and fails the caller's QVERIFY before anything is clicked.
        if (!groups().Locate(QStringLiteral("Id"), id))
            return false;
        return PatientsFixture::whileShown(&editor(), [&] { list().spdAvanti->click(); }, inside);
    }

    void typeCode(const QString &code)
    {
        // The box keeps the previous code after Return, so without clearing it a second code would
        // be added to the first. An empty code comes down to a bare Return.
        editor().Edit1->clear();
        PatientsFixture::typeInto(editor().Edit1, code);
        QTest::keyClick(editor().Edit1, Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init()
    {
        // The fixture is built before list() is used for the first time.
        f = std::make_unique<LabFixture>();
        list().resize(1000, 600);
        list().show();
    }
    void cleanup() { f.reset(); }

    void theEditorShowsTheGroupsExamsInTheirOrder()
    {
        // Values are captured in the callback and compared after it: a failing QCOMPARE returns
        // only from the function it stands in, which here would skip the click on Indietro.
        QStringList shown;
        QVERIFY(onGroup(1, [&] {
            shown = shownRows();
            editor().spdIndietro->click();
        }));
        QCOMPARE(shown, (QStringList{"A12", "C05"})); // the row without an exam is not shown
        QCOMPARE(form_DB->TableGruppiEsamiRighe.RecordCount(), 3);
    }

    // The rows' tool bar shows the document pictures under its captions,
    // on framed buttons like every tool bar's.
    void theRowButtonsHaveTheirPictures()
    {
        const QWidget *rowBar = editor().findChild<QWidget *>(QStringLiteral("ToolBar2"));
        QVERIFY(rowBar);
        QCOMPARE(LabFixture::buttonLooks(rowBar),
                 (QStringList{"Elimina+picture", "Aggiungi+picture", "Modifica+picture"}));
        // Three different pictures for three buttons, so one picture repeated under all the
        // captions would fail here though the check above passes.
        QCOMPARE(LabFixture::differentPictures(rowBar), 3);
        QVERIFY(!LabFixture::buttonLooks(editor().findChild<QWidget *>(QStringLiteral("ToolBar1")))
                     .join(QLatin1Char(',')).contains(QStringLiteral("flat")));
    }

    void theListSearchesAsTheUserTypes()
    {
        PatientsFixture::typeInto(list().Edit2, QStringLiteral("Cu"));
        QCOMPARE(groups().Filter(), QStringLiteral("Descrizione like 'Cu*'"));
        QCOMPARE(groups().RecordCount(), 1);
        // The second box adds its condition with "and", and the apostrophe is doubled inside the
        // quoted text: G' becomes 'G''*'.
        PatientsFixture::typeInto(list().Edit3, QStringLiteral("G'"));
        QCOMPARE(groups().Filter(), QStringLiteral("Descrizione like 'Cu*' and Codice like 'G''*'"));
        list().Edit2->clear();
        // A lone "*" counts as no condition, just like the emptied box, so the filter disappears
        // altogether.
        list().Edit3->setText(QStringLiteral("*"));
        QCOMPARE(groups().Filter(), QString());
    }

    // --- adding rows --------------------------------------------------------

    void typedCodesAreAddedAfterTheRowsOneAfterAnother()
    {
        QStringList shown;
        QString filterAfter;
        QVERIFY(onGroup(2, [&] {
            // Group 2 starts empty, so the orders run from 1 in typing order, not in code order.
            typeCode(QStringLiteral("C05"));
            typeCode(QStringLiteral("d'1")); // letter case and apostrophe as typed
            typeCode(QStringLiteral("A12"));
            shown = shownRows();
            // Read while the editor is still open, to show that adding by code leaves no filter on
            // the exams dataset, whatever closing does later.
            filterAfter = f->exams().Filter();
            editor().spdIndietro->click();
        }));
        QVERIFY(f->shownMessages().isEmpty());
        QCOMPARE(storedRows(2), QStringLiteral("C05:1 D'1:2 A12:3"));
        QCOMPARE(shown, (QStringList{"C05", "D'1", "A12"}));
        QCOMPARE(filterAfter, QString());
        QCOMPARE(editor().Edit1->text(), QStringLiteral("A12")); // the box keeps what was typed
    }

    void aTypedCodeThatNoExamHasAddsNothing()
    {
        QVERIFY(onGroup(1, [&] {
            typeCode(QStringLiteral("ZZ9"));
            typeCode(QString()); // Enter in the empty box does nothing at all
            editor().spdIndietro->click();
        }));
        // One message for two Returns: it belongs to ZZ9, and the empty box raised none.
        QCOMPARE(f->shownMessages(),
                 QStringList{"Messaggio di avviso: Attenzione il codice non risulta tra gli esami codificati !!"});
        QCOMPARE(storedRows(1), QStringLiteral("A12:1 C05:2 -:3"));
        QCOMPARE(f->exams().Filter(), QString());
    }

    void examsPickedInTheExamListAreAddedInTheirOrder()
    {
        QStringList shown;
        QVERIFY(onGroup(1, [&] {
            PatientsFixture::whileShown(Form2, [&] { editor().spdTrova->click(); }, [&] {
                // The rows are clicked out of order, yet the codes are expected alphabetically
                // regardless of case: B01, D'1, e1. Their orders continue at 4, because the row
                // without an exam already holds 3.
                LabFixture::ctrlClickRows(Form2->DBGrid1, {4, 1, 3});
                Form2->spdAvanti->click();
            });
            shown = shownRows();
            editor().spdIndietro->click();
        }));
        // Compared character by character, uneven blanks around "=" included, so reformatting the
        // clause where it is built breaks this check.
        QCOMPARE(WhereEsamiSelezionati, QStringLiteral("where id = 9 or id =15 or id =27"));
        QCOMPARE(storedRows(1), QStringLiteral("A12:1 C05:2 -:3 B01:4 D'1:5 e1:6"));
        QCOMPARE(shown, (QStringList{"A12", "C05", "B01", "D'1", "e1"}));
    }

    void thePickerLeftWithIndietroAddsNothing()
    {
        // A selection left over from before is planted here. Leaving the picker with Indietro must
        // not add exam 7 from it.
        WhereEsamiSelezionati = QStringLiteral("where id = 7");
        QVERIFY(onGroup(2, [&] {
            PatientsFixture::whileShown(Form2, [&] { editor().spdTrova->click(); }, [&] {
                Form2->spdIndietro->click();
            });
            editor().spdIndietro->click();
        }));
        QCOMPARE(storedRows(2), QString());
    }

    // --- the row editor ---------------------------------------------------

    void modificaOpensTheRowPickedInTheGrid()
    {
        QString exam;
        QStringList shown;
        QVERIFY(onGroup(1, [&] {
            // Rows count from 0, so this is the second one, C05 with order 2.
            form_DB->TableVisualizzaGruppiEsami_Righe.moveTo(1); // Elettrocardiogramma
            PatientsFixture::whileShown(&rowEditor(), [&] { editor().spdAvantiEsami->click(); }, [&] {
                exam = rowEditor().DBLookupComboBox4->Text();
                // The typed digit lands after the old order, making "20"; Home and Delete then
                // remove the 2 and leave "0". With order 0 the row moves ahead of A12, in the
                // table and in the grid.
                PatientsFixture::typeInto(rowEditor().DBEdit8, QStringLiteral("0"));
                QTest::keyClick(rowEditor().DBEdit8, Qt::Key_Home);
                QTest::keyClick(rowEditor().DBEdit8, Qt::Key_Delete);
                rowEditor().spdIndietro->click();
            });
            shown = shownRows();
            editor().spdIndietro->click();
        }));
        QCOMPARE(exam, QStringLiteral("C05 - Elettrocardiogramma"));
        QCOMPARE(storedRows(1), QStringLiteral("C05:0 A12:1 -:3"));
        QCOMPARE(shown, (QStringList{"C05", "A12"}));
    }

    void aNewRowNeedsAnExamOrGoesWithAnnulla()
    {
        QStringList messages;
        bool annullaShown = false;
        QVERIFY(onGroup(2, [&] {
            PatientsFixture::whileShown(&rowEditor(), [&] { editor().spdInserisciEsami->click(); }, [&] {
                annullaShown = rowEditor().spdAnnulla->isVisible();
                // Without an exam Indietro is refused and the form stays open, which is what lets
                // Annulla be clicked next.
                rowEditor().spdIndietro->click();
                QVERIFY(rowEditor().isVisible());
                messages = f->shownMessages();
                rowEditor().spdAnnulla->click();
            });
            PatientsFixture::whileShown(&rowEditor(), [&] { editor().spdInserisciEsami->click(); }, [&] {
                PatientsFixture::chooseInLookup(rowEditor().DBLookupComboBox4, QStringLiteral("B01 - Ecografia addome"));
                rowEditor().spdIndietro->click();
            });
            editor().spdIndietro->click();
        }));
        QVERIFY(annullaShown);
        QCOMPARE(messages, QStringList{"Messaggio di errore: Attenzione manca l' esame!"});
        QCOMPARE(f->shownMessages().size(), 1); // Annulla asks nothing
        // A single row, so the cancelled one left nothing behind. Its order stays null and shows
        // as "-", unlike a typed code, which gets the next number.
        QCOMPARE(storedRows(2), QStringLiteral("B01:-"));
    }

    void aRowIsDeletedOnYes()
    {
        // Answers are used in the order they are queued: the first click is declined, the second
        // confirmed. The row is picked only once, so C05 must still be current after the No.
        f->script().answer(MessageAnswer::No);
        f->script().answer(MessageAnswer::Yes);
        QStringList shown;
        QVERIFY(onGroup(1, [&] {
            form_DB->TableVisualizzaGruppiEsami_Righe.moveTo(1);
            editor().spdEliminaEsame->click();
            editor().spdEliminaEsame->click();
            shown = shownRows();
            editor().spdIndietro->click();
        }));
        QCOMPARE(f->shownMessages(), QStringList(2, "Messaggio di avviso: Sei sicuro di voler eliminare l'Esame ??"));
        // The remaining rows are not renumbered: order 2 is left as a gap.
        QCOMPARE(storedRows(1), QStringLiteral("A12:1 -:3"));
        QCOMPARE(shown, QStringList{"A12"});
    }

    // --- the group ----------------------------------------------------------

    void typingInTheGroupMarksItAndIndietroChecksAndSaves()
    {
        QStringList messages;
        QVERIFY(onGroup(2, [&] {
            editor().DBEdit2->setFocus();
            editor().DBEdit2->selectAll();
            // The code is emptied by a key press, as a user would do it. Indietro then refuses to
            // close, and the same button saves once CARD is typed.
            QTest::keyClick(editor().DBEdit2, Qt::Key_Backspace);
            editor().spdIndietro->click();
            QVERIFY(editor().isVisible());
            messages = f->shownMessages();
            PatientsFixture::typeInto(editor().DBEdit2, QStringLiteral("CARD"));
            editor().spdIndietro->click();
        }));
        QCOMPARE(messages, QStringList{"Messaggio di errore: Attenzione manca il codice del Gruppo"});
        QCOMPARE(f->scalar(QStringLiteral("select Codice from GruppoEsami where Id = 2")), QStringLiteral("CARD"));
    }

    void aNewGroupIsCheckedAndStored()
    {
        bool annullaShown = false;
        // Starts as "?" so that the later comparison with an empty string also proves that the
        // callback ran.
        QString shownCode = QStringLiteral("?");
        QStringList messages;
        PatientsFixture::whileShown(&editor(), [&] { list().spdInserisci->click(); }, [&] {
            annullaShown = editor().spdAnnulla->isVisible();
            shownCode = editor().DBEdit2->text();
            editor().spdIndietro->click();
            messages = f->shownMessages();
            PatientsFixture::typeInto(editor().DBEdit2, QStringLiteral("G3"));
            PatientsFixture::typeInto(editor().DBEdit1, QStringLiteral("Prericovero"));
            // The row is added before the new group is closed, so it must end up under the id the
            // group is stored with, looked up below by its code G3.
            typeCode(QStringLiteral("A12"));
            editor().spdIndietro->click();
        });
        QVERIFY(annullaShown);
        QCOMPARE(shownCode, QString());
        QCOMPARE(messages, QStringList{"Messaggio di errore: Attenzione manca il codice del Gruppo"});
        const QString id = f->scalar(QStringLiteral("select Id from GruppoEsami where Codice = 'G3'"));
        QCOMPARE(f->scalar(QStringLiteral("select Descrizione from GruppoEsami where Id = ") + id),
                 QStringLiteral("Prericovero"));
        QCOMPARE(storedRows(id.toInt()), QStringLiteral("A12:1"));
    }

    void annullaOnANewGroupLeavesNeitherGroupNorRows()
    {
        PatientsFixture::whileShown(&editor(), [&] { list().spdInserisci->click(); }, [&] {
            // A row is added first, so Annulla has both a group and a row to take back. The totals
            // must return to the fixture's 2 groups and 3 rows.
            typeCode(QStringLiteral("A12"));
            editor().spdAnnulla->click();
        });
        QVERIFY(f->shownMessages().isEmpty());
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from GruppoEsami")), QStringLiteral("2"));
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from GruppoEsami_Righe")), QStringLiteral("3"));
    }

    void aGroupGoesWithAllItsRows()
    {
        QVERIFY(groups().Locate(QStringLiteral("Id"), 1));
        f->script().answer(MessageAnswer::Yes);
        list().spdElimina->click();
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di avviso: Sei sicuro di voler eliminare il Gruppo ?"});
        QCOMPARE(f->scalar(QStringLiteral("select group_concat(Codice) from GruppoEsami")), QStringLiteral("G2"));
        // The whole table is counted: all 3 rows belonged to group 1, so none may remain.
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from GruppoEsami_Righe")), QStringLiteral("0"));
    }

    void aGroupThatCannotGoKeepsItsRows()
    {
        // The trigger makes the database refuse to delete any group, so the deletion fails after
        // the user has said Yes. The group's rows must then still be there, even if they are
        // deleted ahead of the group.
        f->exec(QStringLiteral("create trigger guard before delete on GruppoEsami"
                               " begin select raise(abort, 'gruppo in uso'); end"));
        QVERIFY(groups().Locate(QStringLiteral("Id"), 1));
        f->script().answer(MessageAnswer::Yes);
        list().spdElimina->click();
        const QStringList messages = f->shownMessages();
        // The question comes first, then the error. The size is checked before last() is read, and
        // only the trigger's own text is looked for in the error.
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages.last().contains(QLatin1String("gruppo in uso")), qPrintable(messages.last()));
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from GruppoEsami")), QStringLiteral("2"));
        QCOMPARE(storedRows(1), QStringLiteral("A12:1 C05:2 -:3"));
        QCOMPARE(groups().RecordCount(), 2);
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// it because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestGruppiEsami)
#include "tst_gruppiesami.moc"
