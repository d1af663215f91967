/*
 * Drives the patient category list and its card through their own buttons and boxes, then checks
 * the tables with plain SQL. init() gives each test a new PatientsFixture with three more
 * categories, and the forms and datasets are reached through global pointers. onCategory() and
 * onNewCategory() open the card from the list and run a lambda while it is shown. What the lambda
 * sees goes into locals that are compared after the card has closed, because QVERIFY and QCOMPARE
 * return from the function they stand in, which would be just the lambda.
 */
#include "support/PatientsFixture.h"

#include "patients/CategoriePazienti.h"
#include "patients/CategoriePazienti_Griglia.h"
#include "patients/GrigliaPazienti.h"
#include "patients/PazientiDettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QtTest>

// The category list and card over the fixture's register: Adulti (1, lime,
// Rossi and Bianchi), Bambini (2, colour 0, Romano).
class TestCategoriePazienti : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PatientsFixture> f;
    TfrmCategoriePazienti_Griglia &list() const { return *frmCategoriePazienti_Griglia; }
    TfrmCategoriePazienti &card() const { return *frmCategoriePazienti; }
    db::Dataset &categories() const { return form_DB->TableCategoriePazienti; }
    QString stored(const QString &sql) const { return f->scalar(sql); }
    // Counted in the table itself, so the search filter on the list does not change the result.
    int categoryCount() const { return stored(QStringLiteral("select count(*) from PazientiCategoria")).toInt(); }

    // False both when no category has this ID and when the card did not open, so one QVERIFY
    // covers the two cases. The row is located first because spdAvanti opens the card on the
    // current record.
    bool onCategory(int id, const std::function<void()> &inside)
    {
        if (!categories().Locate(QStringLiteral("ID"), id))
            return false;
        return PatientsFixture::whileShown(&card(), [this] { list().spdAvanti->click(); }, inside);
    }
    bool onNewCategory(const std::function<void()> &inside)
    {
        return PatientsFixture::whileShown(&card(), [this] { list().spdInserisci->click(); }, inside);
    }
    // setCurrentIndex() alone does not send activated(), which Qt keeps for a choice made by the
    // user, so the signal is sent by hand once the index is in place.
    void pickColour(int index)
    {
        card().ColorBox1->setCurrentIndex(index);
        Q_EMIT card().ColorBox1->activated(index);
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init()
    {
        f = std::make_unique<PatientsFixture>();
        // With the two categories of the register the list now holds five, the count the tests
        // below start from.
        f->exec(QStringLiteral("insert into PazientiCategoria (ID, Descrizione, ColoreCategoria) values"
                               " (3, 'Dell''Orto', 255), (4, 'Fuori tavolozza', 1193046), (5, 'Senza colore', null)"));
        // The rows went in by SQL, past the dataset, which shows them after a new query.
        categories().Requery();
        list().show();
    }
    void cleanup()
    {
        // Cleared while the fixture still stands, since a change of this text drives the filter on
        // the fixture's dataset.
        list().Edit1->clear();
        f.reset();
    }

    // The filter is the typed text with a star put at its end: F*t becomes 'F*t*' and finds Fuori
    // tavolozza. A lone star gives no filter, so the five rows stay. An apostrophe is doubled
    // inside the quotes, and dell' finds Dell'Orto in spite of the small d.
    void searchAsYouType_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("shown");
        QTest::newRow("empty") << "" << "" << 5;
        QTest::newRow("only a star") << "*" << "" << 5;
        QTest::newRow("a star inside") << "F*t" << "Descrizione like 'F*t*'" << 1;
        QTest::newRow("an apostrophe") << "dell'" << "Descrizione like 'dell''*'" << 1;
    }
    void searchAsYouType()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(int, shown);
        PatientsFixture::typeInto(list().Edit1, typed);
        QCOMPARE(categories().Filter(), filter);
        QCOMPARE(categories().RecordCount(), shown);
    }

    // The search for Bam is in force when the card opens, and a new record with no description
    // does not match it. Annulla then drops the record although a description was typed: the table
    // still counts five, and no message comes up.
    void newCategoryThenAnnullaLeavesNothing()
    {
        PatientsFixture::typeInto(list().Edit1, QStringLiteral("Bam"));
        QString colour;
        bool annullaShown = false;
        QVERIFY(onNewCategory([&] {
            annullaShown = card().spdAnnulla->isVisible();
            colour = card().ColorBox1->currentText();
            PatientsFixture::typeInto(card().DBEdit2, QStringLiteral("Provvisoria"));
            card().spdAnnulla->click();
        }));
        QVERIFY(annullaShown);
        QCOMPARE(colour, QStringLiteral("Bianco"));
        QCOMPARE(categoryCount(), 5);
        QVERIFY(f->shownMessages().isEmpty());
        // The new record was not hidden by the search, which keeps its text.
        QCOMPARE(list().Edit1->text(), QStringLiteral("Bam"));
        // A control counts as visible only while its window is shown, so this holds once the card
        // has closed.
        QVERIFY(!card().spdAnnulla->isVisible());
    }

    // Indietro saves, and an empty description stops it. The marks read: card open with the focus
    // in DBEdit2 (11), still open at the second try (1), closed once there is a text (0). Each
    // refused try gives its own message, hence two.
    void emptyDescriptionKeepsTheCardOpen()
    {
        QStringList visible;
        QVERIFY(onNewCategory([&] {
            card().spdIndietro->click();
            visible.append(QString::number(card().isVisible()) + QString::number(card().DBEdit2->hasFocus()));
            card().spdIndietro->click();
            visible.append(QString::number(card().isVisible()));
            PatientsFixture::typeInto(card().DBEdit2, QStringLiteral("Anziani"));
            card().spdIndietro->click();
            visible.append(QString::number(card().isVisible()));
        }));
        QCOMPARE(visible, (QStringList{"11", "1", "0"}));
        QCOMPARE(f->shownMessages(), (QStringList{"Messaggio di Errore: Attenzione manca la Descrizione",
                                                  "Messaggio di Errore: Attenzione manca la Descrizione"}));
        // No colour was picked, so the save stores the white the new card opened on: 16777215 is
        // FFFFFF in hexadecimal.
        QCOMPARE(stored(QStringLiteral("select ColoreCategoria from PazientiCategoria where Descrizione = 'Anziani'")),
                 QStringLiteral("16777215"));
    }

    // The name cannot tell the entries apart, since positions 6 and 14 are both Verde acqua. The
    // numbers hold red in the lowest byte: 8421376 is 808000, half blue and half green, while
    // 16776960 is FFFF00, full blue and full green. Nero must store 0 even though a stored 0 opens
    // as Bianco.
    void theColourStoredIsThePositionPicked_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("first Verde acqua") << 6 << "Verde acqua" << "8421376";
        QTest::newRow("second Verde acqua") << 14 << "Verde acqua" << "16776960";
        QTest::newRow("Nero") << 0 << "Nero" << "0";
    }
    void theColourStoredIsThePositionPicked()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QString shown;
        QVERIFY(onCategory(2, [&] {
            pickColour(position);
            shown = card().ColorBox1->currentText();
            card().spdIndietro->click();
        }));
        QCOMPARE(shown, name);
        // this-> is needed because the local made by QFETCH has the method's name and hides it.
        QCOMPARE(this->stored(QStringLiteral("select ColoreCategoria from PazientiCategoria where ID = 2")), stored);
    }

    // Without a colour the card shows white, and a save stores it; a colour
    // outside the sixteen shows as itself and stays.
    void theCardOpensOnTheStoredColour_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("storedAfterSave");
        QTest::newRow("red") << 3 << "Rosso" << "255";
        QTest::newRow("black counts as none") << 2 << "Bianco" << "16777215";
        QTest::newRow("null") << 5 << "Bianco" << "16777215";
        QTest::newRow("outside the sixteen") << 4 << "Altro colore" << "1193046";
    }
    void theCardOpensOnTheStoredColour()
    {
        QFETCH(int, id);
        QFETCH(QString, shown);
        QFETCH(QString, storedAfterSave);
        QString fromList;
        QVERIFY(onCategory(id, [&] {
            fromList = card().ColorBox1->currentText();
            // The description is changed so that the save has something to write. The colour is
            // not touched, so what is stored afterwards is the card's own doing.
            PatientsFixture::typeInto(card().DBEdit2, QStringLiteral(" bis"));
            card().spdIndietro->click();
        }));
        QCOMPARE(fromList, shown);
        QCOMPARE(stored(QStringLiteral("select ColoreCategoria from PazientiCategoria where ID = %1").arg(id)),
                 storedAfterSave);
    }

    // Two cards are nested: the grid opens the patient card, whose SpeedButton4 opens the category
    // card on the patient's category, here 3. The inner result is not looked at; if that card did
    // not open, `shown` would stay empty and the last comparison would fail.
    void thePatientCardOpensTheCategoryOnItsColour()
    {
        f->exec(QStringLiteral("update Pazienti set Categoria_ID = 3 where Id = 1"));
        f->patients().Requery();
        f->locatePatient(1);
        QString shown;
        const bool opened = PatientsFixture::whileShown(
            frmPazientiDettaglio, [] { frmGrigliaPazienti->SpeedButton3->click(); }, [&] {
                PatientsFixture::whileShown(
                    &card(), [] { frmPazientiDettaglio->SpeedButton4->click(); },
                    [&] { shown = card().DBEdit2->text() + QLatin1Char(' ') + card().ColorBox1->currentText(); });
                frmPazientiDettaglio->reject();
            });
        QVERIFY(opened);
        QCOMPARE(shown, QStringLiteral("Dell'Orto Rosso"));
    }

    // SpeedButton2 opens the category card on a new record, as the visible Annulla shows. The
    // patient card is then left with reject(), and the category saved by the inner card still has
    // to be there.
    void thePatientCardAddsACategory()
    {
        bool annullaShown = false;
        f->locatePatient(1);
        PatientsFixture::whileShown(
            frmPazientiDettaglio, [] { frmGrigliaPazienti->SpeedButton3->click(); }, [&] {
                PatientsFixture::whileShown(
                    &card(), [] { frmPazientiDettaglio->SpeedButton2->click(); }, [&] {
                        annullaShown = card().spdAnnulla->isVisible();
                        PatientsFixture::typeInto(card().DBEdit2, QStringLiteral("Sportivi"));
                        card().spdIndietro->click();
                    });
                frmPazientiDettaglio->reject();
            });
        QVERIFY(annullaShown);
        QCOMPARE(stored(QStringLiteral("select count(*) from PazientiCategoria where Descrizione = 'Sportivi'")),
                 QStringLiteral("1"));
    }

    // A new category and a renamed one take their places in name order, in
    // the list and in the patient card's lookup.
    void savedCategoriesKeepNameOrder()
    {
        QVERIFY(onNewCategory([&] {
            PatientsFixture::typeInto(card().DBEdit2, QStringLiteral("Zeta"));
            card().spdIndietro->click();
        }));
        QVERIFY(onCategory(1, [&] { // Adulti
            card().DBEdit2->setFocus(Qt::OtherFocusReason);
            // With all the text selected, what is typed takes the place of Adulti.
            QTest::keyClick(card().DBEdit2, Qt::Key_A, Qt::ControlModifier);
            PatientsFixture::typeInto(card().DBEdit2, QStringLiteral("Over 65"));
            card().spdIndietro->click();
        }));
        QStringList listed;
        // valueAt() takes a row number, so the loop needs no Locate() and the last check still
        // speaks of the record the save left current.
        for (int row = 0; row < categories().RecordCount(); ++row)
            listed.append(categories().valueAt(row, categories().FieldByName(QStringLiteral("Descrizione"))->Index())
                              .toString());
        const QStringList expected = {QStringLiteral("Bambini"), QStringLiteral("Dell'Orto"),
                                      QStringLiteral("Fuori tavolozza"), QStringLiteral("Over 65"),
                                      QStringLiteral("Senza colore"), QStringLiteral("Zeta")};
        QCOMPARE(listed, expected);
        // The patient card is not opened in this test; the items of its lookup must have followed
        // the two saves all the same.
        QStringList inLookup;
        for (int row = 0; row < frmPazientiDettaglio->DBLookupComboBox4->count(); ++row)
            inLookup.append(frmPazientiDettaglio->DBLookupComboBox4->itemText(row));
        QCOMPARE(inLookup, expected);
        QCOMPARE(categories().FieldByName(QStringLiteral("ID"))->AsInteger(), 1); // still on the one saved
    }

    // The patients keep the category's key; only those of the category lose
    // their copy of its colour.
    void deleteTakesTheColourOffThatCategorysPatients()
    {
        // One text for the whole table, as Id:category:colour for each patient. The coalesce calls
        // are needed because joining a null gives null in SQL and group_concat leaves nulls out,
        // so a patient without category or colour would vanish from the text.
        const QString colours = QStringLiteral("select group_concat(Id || ':' || coalesce(Categoria_ID, '-') || ':' || "
                                               "coalesce(ColoreCategoria, 'null'), ' ') from (select * from Pazienti "
                                               "order by Id)");
        QCOMPARE(stored(colours), QStringLiteral("1:1:65280 2:1:65280 3:-:16711680 4:2:0 5:-:null"));
        QVERIFY(categories().Locate(QStringLiteral("ID"), 1));
        // The answer is set before the click because the question comes up during it. No leaves
        // the five categories, Yes takes one away.
        f->script().answer(ui::MessageAnswer::No);
        list().spdElimina->click();
        QCOMPARE(categoryCount(), 5);
        f->script().answer(ui::MessageAnswer::Yes);
        list().spdElimina->click();
        QCOMPARE(f->shownMessages(), (QStringList{"Messaggio di avviso: Sei sicuro di voler eliminare la Categoria?",
                                                  "Messaggio di avviso: Sei sicuro di voler eliminare la Categoria?"}));
        QCOMPARE(categoryCount(), 4);
        // Patients 1 and 2 lose 65280 but keep key 1. Patient 3 has a colour without a category
        // and patient 4 belongs to category 2, so their values stay.
        QCOMPARE(stored(colours), QStringLiteral("1:1:null 2:1:null 3:-:16711680 4:2:0 5:-:null"));
    }

    // With no row in the list neither button acts: spdAvanti opens no card, so whileShown() gives
    // false, and spdElimina does not even ask.
    void anEmptyListOpensAndDeletesNothing()
    {
        PatientsFixture::typeInto(list().Edit1, QStringLiteral("nessuna"));
        QCOMPARE(categories().RecordCount(), 0);
        QVERIFY(!PatientsFixture::whileShown(&card(), [this] { list().spdAvanti->click(); }, [] {}));
        list().spdElimina->click();
        QVERIFY(f->shownMessages().isEmpty());
        QCOMPARE(categoryCount(), 5);
    }
};

QTEST_MAIN(TestCategoriePazienti)
#include "tst_categoriepazienti.moc"
