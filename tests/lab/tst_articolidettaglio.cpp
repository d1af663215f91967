/*
 * Drives the exam detail form and the finder of the regional catalogue that opens from it.
 * onExam() puts the shared exam dataset on a row and shows the detail; the test then types,
 * chooses or imports, and leaves through a button. Afterwards stored() reads the row from the
 * database, which shows whether the change was saved, refused or never made. The finder runs
 * nested inside the detail and has to close before the detail can be left.
 */
#include "support/LabFixture.h"

#include "lab/TrovaEsame.h"
#include "lab/articoli.h"
#include "lab/articoliDettaglio.h"
#include "patients/support/PatientsFixture.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QtTest>

class TestArticoliDettaglio : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LabFixture> f;
    TForm3 &card() const { return *Form3; }
    TfrmTrovaEsami &finder() const { return *frmTrovaEsami; }
    // `field` is pasted into the select, so it can be a whole SQL expression: "Codice ||
    // Descrizione" on exam 12 gives "C05Elettrocardiogramma". It must not contain a percent sign
    // followed by a digit, which the second arg() would take for its own place.
    QString stored(int id, const char *field) const
    {
        return f->scalar(QStringLiteral("select %1 from Esami where Id = %2").arg(QLatin1String(field)).arg(id));
    }

    // The detail on an exam, opened as the archive's Avanti opens it.
    bool onExam(int id, const std::function<void()> &inside)
    {
        f->locateExam(id);
        // Cleared after the move to the row, so that Modified() speaks only of what `inside` does.
        card().setModified(false);
        return PatientsFixture::whileShown(&card(), [&] { card().ShowModal(); }, inside);
    }

    // Replaces the text by key presses, as a user does. With an empty text only the Backspace
    // remains, which empties the box. The widget must really be a QLineEdit, as the cast does not
    // check it.
    static void retype(QWidget *box, const QString &text)
    {
        auto *edit = static_cast<QLineEdit *>(box);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Double-clicks the regional exam of that code in the shown finder.
    void chooseRegional(const QString &code)
    {
        QVERIFY(form_DB->TableEsamiRegionali.Locate(QStringLiteral("Codice"), code));
        // The grid shows the dataset's rows in the same order, so the index found by Locate is
        // also the grid row to click. The finder must be on screen, or the cell has no usable
        // rectangle.
        const int row = form_DB->TableEsamiRegionali.currentIndex();
        const QRect cell = finder().DBGrid1->visualRect(finder().DBGrid1->model()->index(row, 0));
        QTest::mouseDClick(finder().DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init() { f = std::make_unique<LabFixture>(); }
    void cleanup() { f.reset(); }

    // --- save -------------------------------------------------------------

    void typingMarksTheExamAndIndietroSavesTheSearchText()
    {
        bool modified = false;
        QVERIFY(onExam(7, [&] {
            QCOMPARE(card().PageControl1->ActivePageIndex(), 0);
            retype(card().DBEdit2, QStringLiteral("Emocromo completo"));
            modified = card().Modified();
            card().spdIndietro->click();
        }));
        QVERIFY(modified);
        QVERIFY(!card().isVisible());
        // The search text is rebuilt on saving as code, " - " and description, here from A12 and
        // the new description.
        QCOMPARE(stored(7, "DescrizioneRicerca"), QStringLiteral("A12 - Emocromo completo"));
        QVERIFY(f->shownMessages().isEmpty());
    }

    void indietroOnAnUnchangedExamWritesNothing()
    {
        // A text that no save would produce: saving exam 9 would turn it into "B01 - Ecografia
        // addome". Finding it unchanged proves that nothing was written.
        f->exec(QStringLiteral("update Esami set DescrizioneRicerca = 'scritta a mano' where Id = 9"));
        f->exams().Requery();
        QVERIFY(onExam(9, [&] { card().spdIndietro->click(); }));
        QVERIFY(!card().isVisible());
        QCOMPARE(stored(9, "DescrizioneRicerca"), QStringLiteral("scritta a mano"));
    }

    void missingCodeOrDescriptionKeepsTheDetailOpen_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("code") << "DBEdit1" << "Messaggio di errore: Attenzione manca il Codice";
        QTest::newRow("description") << "DBEdit2" << "Messaggio di errore: Attenzione manca la Descrizione";
    }
    void missingCodeOrDescriptionKeepsTheDetailOpen()
    {
        QFETCH(QString, box);
        QFETCH(QString, message);
        bool open = false;
        bool focused = false;
        QVERIFY(onExam(12, [&] {
            QWidget *edit = card().findChild<QWidget *>(box);
            // Empties one box and leaves the other filled, so each data row meets just its own
            // check.
            retype(edit, QString());
            card().spdIndietro->click();
            open = card().isVisible();
            focused = edit->hasFocus();
            // Indietro refuses to close while the value is missing, so the dialog is dropped with
            // reject(), and the stored row keeps its old code and description.
            card().reject();
        }));
        QVERIFY(open);
        QVERIFY(focused);
        QCOMPARE(f->shownMessages(), QStringList{message});
        QCOMPARE(stored(12, "Codice || Descrizione"), QStringLiteral("C05Elettrocardiogramma"));
    }

    void branchChoiceCopiesItAndBackspaceClearsIt()
    {
        QString chosen;
        QVERIFY(onExam(15, [&] {
            PatientsFixture::chooseInLookup(card().DBLookupComboBox11, QStringLiteral("Cardiologia"));
            // Read before the detail is left: the branch's name reaches the exam at the moment of
            // the choice, not on saving. Exam 15 began without a branch, so name and key 2 both
            // come from here.
            chosen = f->exams().FieldByName(QStringLiteral("Branca"))->AsString();
            card().spdIndietro->click();
        }));
        QCOMPARE(chosen, QStringLiteral("Cardiologia"));
        QCOMPARE(stored(15, "Branca || '|' || Branca_id"), QStringLiteral("Cardiologia|2"));

        bool modified = false;
        QVERIFY(onExam(15, [&] {
            card().DBLookupComboBox11->setFocus();
            QTest::keyClick(card().DBLookupComboBox11, Qt::Key_Backspace);
            modified = card().Modified();
            card().spdIndietro->click();
        }));
        QVERIFY(modified);
        // In SQL a null joined with || makes the whole result null, so coalesce gives each column
        // a visible word. Both columns must be null, not empty text or 0.
        QCOMPARE(stored(15, "coalesce(Branca, 'null') || '|' || coalesce(Branca_id, 'null')"),
                 QStringLiteral("null|null"));
    }

    // --- import from the regional catalogue -------------------------------

    void theFinderSearchesAsTheUserTypes()
    {
        QStringList filters;
        QList<int> counts;
        // This filter alone would leave one exam, 90.62. The first count of 3 shows that opening
        // the finder drops it.
        form_DB->TableEsamiRegionali.setFilter(QStringLiteral("Codice like '9*'")); // a search of before
        QVERIFY(onExam(7, [&] {
            PatientsFixture::whileShown(&finder(), [&] { card().SpeedButton6->click(); }, [&] {
                counts.append(form_DB->TableEsamiRegionali.RecordCount());
                PatientsFixture::typeInto(finder().Edit1, QStringLiteral("12"));
                filters.append(form_DB->TableEsamiRegionali.Filter());
                counts.append(form_DB->TableEsamiRegionali.RecordCount());
                PatientsFixture::typeInto(finder().Edit2, QStringLiteral("Eco"));
                filters.append(form_DB->TableEsamiRegionali.Filter());
                counts.append(form_DB->TableEsamiRegionali.RecordCount());
                // Set by code instead of typed, and the filter still follows. The asterisk and the
                // empty box add no condition, so the counts run 3, 2 for "12", 1 with "Eco" added,
                // and 3 again.
                finder().Edit1->setText(QStringLiteral("*"));
                finder().Edit2->clear();
                filters.append(form_DB->TableEsamiRegionali.Filter());
                counts.append(form_DB->TableEsamiRegionali.RecordCount());
                finder().spdIndietro->click();
            });
            card().spdIndietro->click();
        }));
        QCOMPARE(filters, (QStringList{"Codice like '12*'", "Codice like '12*' and Descrizione like 'Eco*'", ""}));
        QCOMPARE(counts, (QList<int>{3, 2, 1, 3}));
    }

    void importCopiesTheChosenRegionalExam()
    {
        bool modified = false;
        QVERIFY(onExam(9, [&] {
            PatientsFixture::whileShown(&finder(), [&] { card().SpeedButton6->click(); }, [&] {
                // The double-click closes the finder by itself, so no Indietro follows. The exam
                // takes code, description and branch from the regional row, and its search text is
                // rebuilt when the detail is left.
                chooseRegional(QStringLiteral("12.40"));
            });
            modified = card().Modified();
            card().spdIndietro->click();
        }));
        QVERIFY(modified);
        QCOMPARE(stored(9, "Codice || '|' || Descrizione || '|' || Branca || '|' || Branca_id || '|' || DescrizioneRicerca"),
                 QStringLiteral("12.40|Ecocardiogramma|Cardiologia|2|12.40 - Ecocardiogramma"));
    }

    void anImportLeftWithIndietroChangesNothing()
    {
        // Starts as true, so the check below cannot pass unless the lambda has run and read the
        // real value.
        bool modified = true;
        QVERIFY(onExam(9, [&] {
            PatientsFixture::whileShown(&finder(), [&] { card().SpeedButton6->click(); }, [&] {
                // Puts the finder on a row without choosing it: a current row alone must not be
                // copied when the finder is left.
                QVERIFY(form_DB->TableEsamiRegionali.Locate(QStringLiteral("Codice"), QStringLiteral("12.34")));
                finder().spdIndietro->click();
            });
            modified = card().Modified();
            card().spdIndietro->click();
        }));
        QVERIFY(!modified);
        QCOMPARE(stored(9, "Codice"), QStringLiteral("B01"));
        QCOMPARE(f->exams().FieldByName(QStringLiteral("Codice"))->AsString(), QStringLiteral("B01"));
    }

    void anEmptyRegionalCatalogueOffersNothing()
    {
        f->exec(QStringLiteral("delete from EsamiRegionali"));
        form_DB->TableEsamiRegionali.Requery();
        bool finderStaysOpen = false;
        QVERIFY(onExam(9, [&] {
            PatientsFixture::whileShown(&finder(), [&] { card().SpeedButton6->click(); }, [&] {
                // Without rows there is no cell to aim at, so the click goes to a fixed point in
                // the empty grid. Nothing is chosen and the finder stays open, which is why
                // Indietro has to close it.
                QTest::mouseDClick(finder().DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
                finderStaysOpen = finder().isVisible();
                finder().spdIndietro->click();
            });
            card().spdIndietro->click();
        }));
        QVERIFY(finderStaysOpen);
        QCOMPARE(stored(9, "Codice || Descrizione"), QStringLiteral("B01Ecografia addome"));
    }
};

QTEST_MAIN(TestArticoliDettaglio)
#include "tst_articolidettaglio.moc"
