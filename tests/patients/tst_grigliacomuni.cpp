/*
 * Types and clicks through the municipality list, its card and the postcode picker, then checks
 * the dataset's filter, the messages shown and the stored rows. init adds regions, provinces and
 * streets to a new fixture and shows the list, which stays open during the test. The helpers open
 * a window by its button and run the given steps inside it; the picker is reached through the
 * patient list and the patient card, so those calls are nested. Values read inside a window are
 * kept in locals and compared once it has closed.
 */
#include "support/PatientsFixture.h"

#include "patients/ComuniDett.h"
#include "patients/GrigliaComuni.h"
#include "patients/GrigliaPazienti.h"
#include "patients/PazientiDettaglio.h"
#include "patients/TrovaCap.h"
#include "core/pattern/SearchPanel.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QtTest>

// The municipality list, card and street postcode picker over the
// fixture's register: Roma (1), Milano (2), Sant'Angelo (3, one street),
// Senzacodice (4); two provinces, one of them without a region.
class TestGrigliaComuni : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PatientsFixture> f;
    TfrmGrigliaComuni &list() const { return *frmGrigliaComuni; }
    TfrmComuniDett &card() const { return *frmComuniDett; }
    db::Dataset &municipalities() const { return form_DB->Table8; }
    QString stored(const QString &sql) const { return f->scalar(sql); }
    // Counts in the database, so a search typed in the list, such as "Mil", does not lower the
    // number.
    int municipalityCount() const { return stored(QStringLiteral("select count(*) from Comuni")).toInt(); }

    // Makes the row current first, because spdAvanti opens the card on the current record. An
    // unknown id gives false without opening anything.
    bool onMunicipality(int id, const std::function<void()> &inside)
    {
        if (!municipalities().Locate(QStringLiteral("ID"), id))
            return false;
        return PatientsFixture::whileShown(&card(), [this] { list().spdAvanti->click(); }, inside);
    }
    bool onNewMunicipality(const std::function<void()> &inside)
    {
        return PatientsFixture::whileShown(&card(), [this] { list().spdInserisci->click(); }, inside);
    }
    // The patient card on patient `id`, the picker opened from it.
    bool pickerOnPatient(int id, const std::function<void()> &inside)
    {
        // The picker works on the municipality of the patient whose card is open, so the patient
        // has to be current before the card opens.
        f->locatePatient(id);
        bool shown = false;
        PatientsFixture::whileShown(
            frmPazientiDettaglio, [] { frmGrigliaPazienti->SpeedButton3->click(); }, [&] {
                // Only the inner result is returned: if the patient card fails to show, this
                // callback does not run and shown stays false.
                shown = PatientsFixture::whileShown(frmTrovaCap, [] { frmPazientiDettaglio->spdTrova->click(); },
                                                    inside);
                // Leaves the card by spdIndietro once the picker has closed, so that callers can
                // look for the postcode in Pazienti afterwards.
                frmPazientiDettaglio->spdIndietro->click();
            });
        return shown;
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init()
    {
        f = std::make_unique<PatientsFixture>();
        // Roma starts with region 3 although its province RM belongs to region 12, so choosing the
        // province on the card visibly changes the region. Province ZZ has a null region for the
        // opposite case. The three streets all belong to Roma, two of them in Ostia with different
        // postcodes.
        f->exec(QStringLiteral(
            "insert into regioni (IDRegione, Descrizione) values (3, 'Lombardia'), (12, 'Lazio');"
            "insert into Province (CODPROV, PROVINCIA, CAPOLUOGO, Regione_ID) values (58, 'RM', 'Roma', 12),"
            " (15, 'MI', 'Milano', 3), (99, 'ZZ', 'Senzaregione', null);"
            "update Comuni set COD_ISTAT = '058091', Regione_ID = 3 where ID = 1;"
            "insert into Indirizzi (id_cap, Frazione, NumeroCivico, Cap, Comune_ID, Indirizzo) values"
            " (2, 'Centro', '1-99', '00185', 1, 'Via Nazionale'), (3, 'Ostia', '', '00121', 1, 'Via del Mare'),"
            " (4, 'Ostia', 'tutti', '00122', 1, 'Via dell''Idroscalo')"));
        // The rows above were written past the datasets, which have to read them again before the
        // list and the card use them.
        for (db::Dataset *set : {&form_DB->TableRegioni, &form_DB->TableProvince, &municipalities()})
            set->Requery();
        list().show();
    }
    void cleanup()
    {
        // Clears the search while the fixture still exists; the reset has to come second.
        list().search()->clear();
        f.reset();
    }

    // The conditions stand in a fixed order, whatever box was typed first.
    void searchAsYouType_data()
    {
        QTest::addColumn<QStringList>("typed"); // box name, text, box name, text...
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("shown");
        QTest::newRow("nothing") << QStringList{} << "" << 4;
        QTest::newRow("only a star") << QStringList{"Edit2", "*"} << "" << 4;
        QTest::newRow("name and province") << QStringList{"Edit4", "RM", "Edit2", "ro"}
                                           << "Comune like 'ro*' and Provincia like 'RM*'" << 1;
        QTest::newRow("an apostrophe") << QStringList{"Edit2", "sant'"} << "Comune like 'sant''*'" << 1;
        // An asterisk within the text stays a wildcard and another is added at the end: 'm*n*'
        // finds Milano, whatever the case of the letters.
        QTest::newRow("a star inside") << QStringList{"Edit2", "m*n"} << "Comune like 'm*n*'" << 1;
        // Typed with the postcode first and the name last, yet Comune leads the filter and Cap
        // ends it. The conditions are joined with "and", and no row meets all six.
        QTest::newRow("all six") << QStringList{"txtCap", "0", "Edit5", "0", "Edit1", "H", "Edit3", "05",
                                                "Edit4", "R", "Edit2", "R"}
                                 << "Comune like 'R*' and COD_ISTAT like '05*' and CODICE_F like 'H*' and "
                                    "Provincia like 'R*' and PrefNaz like '0*' and Cap like '0*'"
                                 << 0;
        QTest::newRow("postcode") << QStringList{"txtCap", "2"} << "Cap like '2*'" << 1;
    }
    void searchAsYouType()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, filter);
        QFETCH(int, shown);
        // Takes two entries at a time, box name and text; an empty list types nothing and leaves
        // all four rows. findChild gives null for an unknown name, so the data must use the real
        // object names.
        for (int i = 0; i + 1 < typed.size(); i += 2)
            PatientsFixture::typeInto(list().findChild<QLineEdit *>(typed[i]), typed[i + 1]);
        QCOMPARE(municipalities().Filter(), filter);
        QCOMPARE(municipalities().RecordCount(), shown);
    }

    void newMunicipalityThenAnnullaLeavesNothing()
    {
        // A search is in place before the insert, to check at the end that adding and cancelling
        // leave the box as it was.
        PatientsFixture::typeInto(list().Edit2, QStringLiteral("Mil"));
        QString cap;
        bool annullaShown = false;
        QVERIFY(onNewMunicipality([&] {
            annullaShown = card().spdAnnulla->isVisible();
            cap = card().DBEdit2->text();
            PatientsFixture::typeInto(card().DBEdit1, QStringLiteral("Provvisorio"));
            card().spdAnnulla->click();
        }));
        QVERIFY(annullaShown);
        QCOMPARE(cap, QStringLiteral("00000"));
        QCOMPARE(municipalityCount(), 4);
        QVERIFY(f->shownMessages().isEmpty());
        QCOMPARE(list().Edit2->text(), QStringLiteral("Mil"));
    }

    void emptyNameKeepsTheCardOpen()
    {
        QStringList visible;
        QVERIFY(onNewMunicipality([&] {
            card().spdIndietro->click();
            // Two digits for card open and name box focused: "11" means the refused click kept the
            // card and put the cursor on the missing name. The later "0" means the second click
            // closed it.
            visible.append(QString::number(card().isVisible()) + QString::number(card().DBEdit1->hasFocus()));
            PatientsFixture::typeInto(card().DBEdit1, QStringLiteral("Nuovo Borgo"));
            card().spdIndietro->click();
            visible.append(QString::number(card().isVisible()));
        }));
        QCOMPARE(visible, (QStringList{"11", "0"}));
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di errore: Attenzione manca la Descrizione del Comune"});
        QCOMPARE(stored(QStringLiteral("select Cap from Comuni where Comune = 'Nuovo Borgo'")), QStringLiteral("00000"));
    }

    // The region comes with the province unless the province has none; the
    // province emptied with Backspace leaves the region, and is saved.
    void provinceFillsTheRegion()
    {
        QStringList regions;
        QVERIFY(onMunicipality(1, [&] {
            // Roma brings Lazio in place of the stored region 3. Senzaregione has no region to
            // bring, so Lazio stays, and Backspace then empties the province alone, giving
            // "|Lazio".
            PatientsFixture::chooseInLookup(card().DBLookupComboBox1, QStringLiteral("Roma"));
            regions.append(card().DBLookupComboBox2->Text());
            PatientsFixture::chooseInLookup(card().DBLookupComboBox1, QStringLiteral("Senzaregione"));
            regions.append(card().DBLookupComboBox2->Text());
            card().DBLookupComboBox1->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(card().DBLookupComboBox1, Qt::Key_Backspace);
            regions.append(card().DBLookupComboBox1->Text() + QLatin1Char('|') + card().DBLookupComboBox2->Text());
            card().spdIndietro->click();
        }));
        QCOMPARE(regions, (QStringList{"Lazio", "Lazio", "|Lazio"}));
        // Without coalesce the null province would make the whole joined string null and hide the
        // region. "null 12" shows both: province emptied, region moved from 3 to 12.
        QCOMPARE(stored(QStringLiteral("select coalesce(Provincia, 'null') || ' ' || Regione_ID from Comuni where ID = 1")),
                 QStringLiteral("null 12"));
    }

    // The patients keep the name, key, postcode and province they copied.
    void deleteAsksAndLeavesThePatientsAlone()
    {
        const QString patients = QStringLiteral("select group_concat(Comune || ':' || Comune_id || ':' || "
                                                "coalesce(Provincia, '-'), ' ') from Pazienti where Comune_id = 2");
        const QString before = stored(patients);
        QVERIFY(municipalities().Locate(QStringLiteral("ID"), 2));
        f->script().answer(ui::MessageAnswer::Yes);
        list().spdElimina->click();
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di avviso: Sei sicuro di voler eliminare il Comune ?"});
        QCOMPARE(municipalityCount(), 3);
        QCOMPARE(stored(patients), before);
        // Checks the earlier snapshot as well, since two empty results would also be equal.
        QCOMPARE(before, QStringLiteral("Milano:2:MI"));
    }

    void thePatientCardAddsAndOpensMunicipalities()
    {
        f->locatePatient(1);
        QString opened;
        int added = 0;
        PatientsFixture::whileShown(
            frmPazientiDettaglio, [] { frmGrigliaPazienti->SpeedButton3->click(); }, [&] {
                PatientsFixture::whileShown(
                    &card(), [] { frmPazientiDettaglio->SpeedButton3->click(); },
                    [&] { opened = card().DBEdit1->text(); });
                // Both buttons start a new municipality. The lambda copies the pointer, and added
                // goes up by one when Annulla is visible, the sign of an insert, so the names
                // become "Borgo 1" and "Borgo 2".
                for (ui::SpeedButton *button : {frmPazientiDettaglio->SpeedButton5, frmPazientiDettaglio->SpeedButton8})
                    PatientsFixture::whileShown(&card(), [button] { button->click(); }, [&] {
                        added += card().spdAnnulla->isVisible();
                        PatientsFixture::typeInto(card().DBEdit1, QStringLiteral("Borgo %1").arg(added));
                        card().spdIndietro->click();
                    });
                frmPazientiDettaglio->reject();
            });
        QCOMPARE(opened, QStringLiteral("Roma"));
        QCOMPARE(added, 2);
        // The underscore stands for exactly one character in SQL, so both numbered names match.
        QCOMPARE(stored(QStringLiteral("select count(*) from Comuni where Comune like 'Borgo _'")), QStringLiteral("2"));
    }

    // --- street postcode picker ------------------------------------------------

    void pickerIndietroLeavesThePostcode()
    {
        int rows = 0;
        QVERIFY(pickerOnPatient(1, [&] {
            rows = form_DB->TableIndirizzi.RecordCount();
            frmTrovaCap->spdIndietro->click();
        }));
        QCOMPARE(rows, 3);
        // A global flag tells how the picker was left: true after spdIndietro, false after a row
        // was taken.
        QVERIFY(TrovaCapAnnullato);
        QCOMPARE(stored(QStringLiteral("select coalesce(Cap, 'null') from Pazienti where Id = 1")), QStringLiteral("null"));
    }

    void pickerDoubleClickTakesTheRowsPostcode()
    {
        QStringList shown;
        QVERIFY(pickerOnPatient(1, [&] {
            PatientsFixture::typeInto(frmTrovaCap->Edit1, QStringLiteral("Ostia"));
            shown.append(form_DB->TableIndirizzi.Filter());
            // "Ostia" alone leaves two streets. "Via dell'" drops Via del Mare and keeps Via
            // dell'Idroscalo, so the double click has a single row to take and the expected
            // postcode is 00122. The apostrophe is doubled in the filter.
            PatientsFixture::typeInto(frmTrovaCap->Edit2, QStringLiteral("Via dell'"));
            shown.append(form_DB->TableIndirizzi.Filter());
            shown.append(QString::number(form_DB->TableIndirizzi.RecordCount()));
            frmTrovaCap->DBGrid1->dblClick();
        }));
        QCOMPARE(shown, (QStringList{"Frazione like 'Ostia*'",
                                     "Frazione like 'Ostia*' and Indirizzo like 'Via dell''*'", "1"}));
        QVERIFY(!TrovaCapAnnullato);
        QCOMPARE(stored(QStringLiteral("select Cap from Pazienti where Id = 1")), QStringLiteral("00122"));
    }

    // A municipality without streets: the picker opens empty and a double
    // click has nothing to take.
    void pickerOnNoStreets()
    {
        bool stillOpen = false;
        QVERIFY(pickerOnPatient(4, [&] {
            // With no row to take, the picker must stay open; spdIndietro then closes it and the
            // patient's postcode remains empty.
            frmTrovaCap->DBGrid1->dblClick();
            stillOpen = frmTrovaCap->isVisible();
            frmTrovaCap->spdIndietro->click();
        }));
        QVERIFY(stillOpen);
        QCOMPARE(stored(QStringLiteral("select Cap from Pazienti where Id = 4")), QString());
    }
};

// QTEST_MAIN supplies main and the application object that widgets need before they can be
// created.
QTEST_MAIN(TestGrigliaComuni)
#include "tst_grigliacomuni.moc"
