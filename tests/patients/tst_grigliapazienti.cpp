/*
 * Checks the patient list: the filter made from its search boxes and category, the row colours,
 * adding and deleting patients, and the collection of e-mail addresses. The list, the patient card
 * and the tests share one patients dataset, so locatePatient comes before a click that depends on
 * the current patient, and walking the dataset moves that patient. Filters are compared as exact
 * strings, which fixes the order of their conditions. Lasting effects are read back with SQL,
 * where a filter on the list has no influence.
 */
#include "support/PatientsFixture.h"

#include "patients/GrigliaPazienti.h"
#include "patients/IndirizziEmail.h"
#include "patients/PazientiDettaglio.h"
#include "core/pattern/SearchPanel.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/SpeedButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest>

using ui::MessageAnswer;

class TestGrigliaPazienti : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PatientsFixture> f;
    TfrmGrigliaPazienti &list() const { return *frmGrigliaPazienti; }
    int storedPatients() const { return f->scalar(QStringLiteral("select count(*) from Pazienti")).toInt(); }
    // Paints the grid into an image and samples one pixel near the right edge of the first column.
    // The row is the position in the list, not the patient's Id. Callers move the current record
    // to another row first, because its frame could be sampled instead of the background.
    QColor rowColour(int row) const
    {
        // Away from the text and from the frame of the current row.
        const QRect cell = list().DBGrid1->visualRect(list().DBGrid1->model()->index(row, 0));
        const QImage image = list().DBGrid1->viewport()->grab().toImage();
        return image.pixelColor(cell.right() - 3, cell.center().y());
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init() { f = std::make_unique<PatientsFixture>(); }
    void cleanup() { f.reset(); }

    // --- search -----------------------------------------------------------

    void searchFilter_data()
    {
        QTest::addColumn<QStringList>("boxes"); // objectName=text, filled in this order
        // 0 means no category chosen and adds no condition; other values add Categoria_ID at the
        // end of the filter.
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("apostrophe doubled") << QStringList{"Edit1=D'A"} << 0 << "Cognome like 'D''A*'"
                                            << QStringList{"D'Amico"};
        QTest::newRow("asterisk adds nothing") << QStringList{"Edit1=*"} << 0 << "" << PatientsFixture::patientsInOrder();
        // A blank is a real search term, unlike an empty box or a lone asterisk: it gives ' *',
        // which no surname matches.
        QTest::newRow("a blank is searched for") << QStringList{"Edit1= "} << 0 << "Cognome like ' *'" << QStringList{};
        QTest::newRow("every box empty") << QStringList{} << 0 << "" << PatientsFixture::patientsInOrder();
        QTest::newRow("surname before province, whatever the typing order")
            << QStringList{"Edit3=MI", "Edit1=ro"} << 0 << "Cognome like 'ro*' and Provincia like 'MI*'"
            << QStringList{"Romano"};
        QTest::newRow("only the name: no leading joiner") << QStringList{"Edit6=Ma"} << 0 << "Nome like 'Ma*'"
                                                          << QStringList{"D'Amico", "Romano"};
        // The order of the filter is not that of the box numbers: Cellulare from Edit4 comes
        // before Provincia from Edit3. The boxes are filled from last to first to show that typing
        // order does not matter.
        QTest::newRow("every box, in the form's order")
            << QStringList{"Edit6=A", "Edit5=all", "Edit3=R", "Edit4=333", "Edit2=Ro", "Edit1=R"} << 1
            << "Cognome like 'R*' and Comune like 'Ro*' and Cellulare like '333*' and Provincia like 'R*'"
               " and Note like 'all*' and Nome like 'A*' and Categoria_ID = 1"
            << QStringList{"Rossi"};
        QTest::newRow("category alone") << QStringList{} << 2 << "Categoria_ID = 2" << QStringList{"Romano"};
        QTest::newRow("cancelled patients show too") << QStringList{"Edit6=U"} << 0 << "Nome like 'U*'"
                                                     << QStringList{"Verdi"};
    }
    void searchFilter()
    {
        QFETCH(QStringList, boxes);
        QFETCH(int, category);
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        f->patients().setFilter(QStringLiteral("Annullato = 0")); // what the main window leaves is replaced
        for (const QString &box : boxes) {
            // Splits at the first equals sign and keeps the rest as it is, so "Edit1= " types a
            // single blank.
            const QString name = box.section(u'=', 0, 0);
            list().findChild<QLineEdit *>(name)->setText(box.section(u'=', 1));
        }
        list().DBLookupComboBox1->setKeyValue(category);

        list().Filtra->click();

        QCOMPARE(f->patients().Filter(), filter);
        QStringList surnames;
        // Walks the filtered dataset from the start, so the comparison covers the order of the
        // patients as well as their number.
        for (f->patients().First(); !f->patients().Eof(); f->patients().Next())
            surnames.append(f->current("Cognome"));
        QCOMPARE(surnames, shown);
        QVERIFY(f->shownMessages().isEmpty());
    }

    void enterMovesOnThenSearchesAndResetShowsEveryone()
    {
        // A widget has the focus only in an active window, so without this wait the hasFocus check
        // below could fail for no fault of the form.
        list().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list()));
        PatientsFixture::typeInto(list().Edit1, QStringLiteral("Ro"));
        QCOMPARE(f->patients().Filter(), QString()); // no search while typing
        // Enter does two things: it applies the filter, which leaves Rossi and Romano, and it
        // moves the cursor from Edit1 to Edit6.
        QTest::keyClick(list().Edit1, Qt::Key_Return);
        QCOMPARE(f->patients().Filter(), QStringLiteral("Cognome like 'Ro*'"));
        QVERIFY(list().Edit6->hasFocus());
        QCOMPARE(f->patients().RecordCount(), 2);

        // Choosing a category searches at once, without Filtra, and keeps the surname condition
        // already typed.
        PatientsFixture::chooseInLookup(list().DBLookupComboBox1, QStringLiteral("Adulti"));
        QCOMPARE(f->patients().Filter(), QStringLiteral("Cognome like 'Ro*' and Categoria_ID = 1"));

        // One click empties the filter, the boxes and the category together, and all five patients
        // return.
        list().BitBtn3->click();
        QCOMPARE(f->patients().Filter(), QString());
        QCOMPARE(f->patients().RecordCount(), 5);
        QVERIFY(list().Edit1->text().isEmpty());
        QVERIFY(list().DBLookupComboBox1->Text().isEmpty());
    }

    // The column joins surname, name and fiscal code; with no code the separator remains, hence
    // the trailing " - ".
    void patientColumnOfAPatientWithoutFiscalCode()
    {
        f->locatePatient(1);
        QCOMPARE(f->current("Paziente"), QStringLiteral("Rossi Anna - "));
    }

    // --- row colours ------------------------------------------------------

    void rowsTakeThePatientsColourElseTheCategorys()
    {
        f->locatePatient(5); // the current row's frame stays off the rows looked at
        const QColor white(255, 255, 255);
        // A patient's own colour counts unless it is white or 0; then the category's colour is
        // used, and a row with neither stays white.
        QCOMPARE(rowColour(0), QColor(0, 255, 0)); // Bianchi: own white, category lime
        QCOMPARE(rowColour(1), QColor(0, 0, 255)); // D'Amico: own 0, category blue
        QCOMPARE(rowColour(2), white);             // Romano: neither
        QCOMPARE(rowColour(3), QColor(255, 0, 0)); // Rossi: own red beats the category
    }

    // Black has the value 0, the same as no colour of one's own. After the choice is saved,
    // Rossi's row goes from red to the lime of the category.
    void blackChosenOnTheCardLeavesTheRowToTheCategory()
    {
        f->locatePatient(1);
        TfrmPazientiDettaglio &card = *frmPazientiDettaglio;
        const bool shown = PatientsFixture::whileShown(&card, [&] { list().SpeedButton3->click(); }, [&] {
            // The low byte is red: 255 is the red that Rossi's row shows. White has all three
            // bytes full, 16777215.
            QCOMPARE(card.ColorBox1->Selected(), 255); // preset from the patient
            card.ColorBox1->setCurrentIndex(0);
            QCOMPARE(card.ColorBox1->currentText(), QStringLiteral("Nero"));
            // The index was set from code, so the signal is emitted by hand to run what the form
            // does when a colour is picked.
            Q_EMIT card.ColorBox1->click();
            card.spdIndietro->click();
        });
        QVERIFY(shown);
        QCOMPARE(f->scalar(QStringLiteral("select NumeroColore from Pazienti where Id = 1")), QStringLiteral("0"));
        f->locatePatient(5);
        QCOMPARE(rowColour(3), QColor(0, 255, 0));
    }

    // --- insert and delete ------------------------------------------------

    void aggiungiThenAnnullaLeavesTheRegisterAsItWas()
    {
        // Joins each Id with its surname, so a lost, added or renamed patient changes the string,
        // which a plain count would miss.
        const QString before = f->scalar(QStringLiteral("select group_concat(Id || Cognome, ',') from Pazienti"));
        // Puts a search in place so the test can see the insert clear it.
        list().Edit1->setText(QStringLiteral("Ro"));
        list().Filtra->click();
        f->locatePatient(4);
        TfrmPazientiDettaglio &card = *frmPazientiDettaglio;
        QString sex, colour, privacy;
        bool annullaShown = false;
        bool modified = false;

        const bool shown = PatientsFixture::whileShown(&card, [&] { list().spdInserisci->click(); }, [&] {
            annullaShown = card.spdAnnulla->isVisible();
            // The card counts as modified before anything is typed; after Annulla the flag must be
            // off again.
            modified = card.Modified();
            sex = f->current("Sesso");
            colour = f->current("NumeroColore");
            privacy = f->current("PrivacyFirmata");
            PatientsFixture::typeInto(card.DBEdit8, QStringLiteral("Nuovo"));
            card.spdAnnulla->click();
        });

        QVERIFY(shown);
        QVERIFY(annullaShown);
        QVERIFY(modified);
        QCOMPARE(sex, QStringLiteral("F"));
        QCOMPARE(colour, QStringLiteral("16777215"));
        QCOMPARE(privacy, QStringLiteral("False"));
        QVERIFY(!card.isVisible());
        // The card is closed, so isVisible would be false in any case. isVisibleTo tells whether
        // the button would show when the card opens again, that is, whether it was really hidden.
        QVERIFY(!card.spdAnnulla->isVisibleTo(&card));
        QVERIFY(f->shownMessages().isEmpty()); // no question for the patient just entered
        QCOMPARE(f->scalar(QStringLiteral("select group_concat(Id || Cognome, ',') from Pazienti")), before);
        QCOMPARE(f->patients().RecordCount(), 5);
        // Back in Browse, no insert or edit is left pending on the shared dataset.
        QCOMPARE(f->patients().State(), db::DatasetState::Browse);
        QVERIFY(list().Edit1->text().isEmpty()); // the insert cleared the search
        QVERIFY(!card.Modified());
    }

    // Rows in Personalizzazioni override the built-in values of a new patient: the sex becomes M
    // instead of F, and the province is preset to RM.
    void newPatientTakesTheStoredDefaults()
    {
        f->exec(QStringLiteral("insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values"
                               " ('Pazienti', 'Sesso', 't', 'M'), ('Pazienti', 'Provincia', 't', 'RM')"));
        form_DB->TablePersonalizzazioni.Requery();
        TfrmPazientiDettaglio &card = *frmPazientiDettaglio;
        QString stored;
        PatientsFixture::whileShown(&card, [&] { list().spdInserisci->click(); }, [&] {
            // Read while the card is still open, because Annulla removes the row. The fixture's
            // five patients have the lower keys, so Id > 5 finds the new one.
            stored = f->scalar(QStringLiteral("select Sesso || Provincia || NumeroColore || Annullato from Pazienti"
                                              " where Id > 5"));
            card.spdAnnulla->click();
        });
        // M, RM, 16777215 and 0 run together: sex, province, white as the colour, and not
        // cancelled.
        QCOMPARE(stored, QStringLiteral("MRM167772150"));
    }

    void deleteAsksAndTouchesOnlyThePatient_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<int>("patients");
        QTest::newRow("No keeps the patient") << MessageAnswer::No << 5;
        QTest::newRow("Yes deletes only the patient") << MessageAnswer::Yes << 4;
    }
    void deleteAsksAndTouchesOnlyThePatient()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(int, patients);
        f->locatePatient(1);
        f->script().answer(answer);
        list().spdElimina->click();
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di avviso: Sei sicuro di voler eliminare il paziente ?"});
        QCOMPARE(storedPatients(), patients);
        // Both calendar rows of patient 1 stay, whichever answer is given.
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from Calendario where Paziente_ID = 1")),
                 QStringLiteral("2"));
    }

    // --- e-mail collection ------------------------------------------------

    void copyEmailGathersTheChosenAddresses()
    {
        // Chosen in the order 3, 1, 2, but the addresses come out in the order of the list. Rossi,
        // patient 1, is the lowest of the three there, so the dataset ends on that patient.
        // Earlier choices stay marked while the current record moves on.
        for (const int id : {3, 1, 2}) {
            f->locatePatient(id);
            list().DBGrid1->setCurrentRowSelected(true);
        }
        QStringList lines;
        QString copied;
        const bool shown = PatientsFixture::whileShown(frmIndirizziEmail, [&] { list().spdCopyEmail->click(); }, [&] {
            lines = frmIndirizziEmail->RichEdit1->lines();
            // The copy takes the editor's present text, so a line added by hand goes to the
            // clipboard with the collected addresses.
            frmIndirizziEmail->RichEdit1->append(QStringLiteral("scritto a mano"));
            frmIndirizziEmail->Cop1->trigger();
            copied = QGuiApplication::clipboard()->text();
            frmIndirizziEmail->spdIndietro->click();
        });
        QVERIFY(shown);
        // In the list's order; Bianchi has no address.
        QCOMPARE(lines, (QStringList{"marta@example.it, ", "anna@example.it, "}));
        QCOMPARE(copied, QStringLiteral("marta@example.it, \nanna@example.it, \nscritto a mano"));
        QCOMPARE(f->current("Cognome"), QStringLiteral("Rossi")); // the last chosen row visited
    }

    void copyEmailWithoutChosenRowsSaysSo()
    {
        // The callback is empty because the window must not open: whileShown gives false and a
        // message appears instead.
        const bool shown = PatientsFixture::whileShown(frmIndirizziEmail, [&] { list().spdCopyEmail->click(); }, [] {});
        QVERIFY(!shown);
        QCOMPARE(f->shownMessages(),
                 QStringList{"Messaggio di errore: Attenzione devi selezionare i contatti per copiare le email"});
    }

    void selectAllThenCopyTakesEveryAddress()
    {
        list().findChild<QAction *>(QStringLiteral("Selezionatutti1"))->trigger();
        QStringList lines;
        PatientsFixture::whileShown(frmIndirizziEmail, [&] { list().spdCopyEmail->click(); },
                                    [&] { lines = frmIndirizziEmail->RichEdit1->lines(); });
        // Five patients are selected but two lines come out, so patients without an address leave
        // no empty line.
        QCOMPARE(lines.size(), 2);
    }
};

// The class with Q_OBJECT is declared in this .cpp file, so its moc output has to be included
// after it.
QTEST_MAIN(TestGrigliaPazienti)
#include "tst_grigliapazienti.moc"
