/*
 * Drives the three steps of a notice campaign through their real forms: the text, the criteria
 * that choose patients, and the check list that prints. Each step opens modally from the one
 * before, so onStep1(), onStep2() and onStep3() nest, and the code given to them runs while that
 * step is on screen. What a form shows is read inside those callbacks, what was stored is read
 * from the database, often after the forms have closed. Each test gets its own NoticesFixture, and
 * the accessors below reach the forms through global pointers that are valid only while it lives.
 */
#include "support/NoticesFixture.h"
#include "support/PatientsFixture.h"

#include "patients/Avvisi.h"
#include "patients/AvvisiPazienti_Campi.h"
#include "patients/AvvisiPazienti_Filtri.h"
#include "patients/AvvisiPazienti_Griglia.h"
#include "patients/GrigliaAvvisi.h"
#include "platform/db/Dataset.h"
#include "platform/system/Workstation.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/SpeedButton.h"
#include "printer/support/RealStampa.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

using ui::MessageAnswer;

namespace {

// The criteria of step 2, as the user fills them in.
struct Criteria {
    QString category = {}; // shown text of the lookup
    QString municipality = {};
    QString province = {};
    QString note = {};
    QString from = {}; // digits typed into the date box
    QString to = {};
    // -1 means no choice; fill() passes it straight to setCurrentIndex(), which then leaves the
    // combo box without a selection.
    int sex = -1; // 0 "Maschio", 1 "Femmina"
};

} // namespace

// Lets a Criteria travel through the QVariant that addColumn() and QFETCH use. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Criteria)

class TestAvvisiPazienti : public QObject {
    Q_OBJECT

private:
    // Created in init() and released in cleanup(), so no test sees rows, messages or form contents
    // left by another.
    std::unique_ptr<NoticesFixture> f;
    TfrmAvvisiPazienti_Campi &text() const { return *frmAvvisiPazienti_Campi; }
    TfrmAvvisiPazienti_Filtri &criteria() const { return *frmAvvisiPazienti_Filtri; }
    TfrmAvvisiPazienti_Griglia &patients() const { return *frmAvvisiPazienti_Griglia; }
    ui::CheckListBox &checkList() const { return *frmAvvisiPazienti_Griglia->CheckListBox1; }
    QString stored(const QString &sql) const { return f->scalar(sql); }
    // Reads the table and not the memo, so it tells what was really written for this workstation.
    QString campaignText() const
    {
        return stored(QStringLiteral("select Testo from TempAvvisi where NomeComputer = %1")
                          .arg(sqliteText(testWorkstation())));
    }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < checkList().count(); ++i)
            texts.append(checkList().entryText(i));
        return texts;
    }
    QList<bool> ticks() const
    {
        QList<bool> ticked;
        for (int i = 0; i < checkList().count(); ++i)
            ticked.append(checkList().Checked(i));
        return ticked;
    }
    // Sets every entry, ticking the listed keys and unticking the rest, so earlier ticks don't
    // matter. The key is taken from the entry's text; a key that isn't in the list is ignored.
    void tickOnly(const QList<int> &keys) const
    {
        for (int i = 0; i < checkList().count(); ++i)
            checkList().setChecked(i, keys.contains(TfrmAvvisiPazienti_Griglia::PatientKey(checkList().entryText(i))));
    }

    // Step 1 shown as the main window shows it, `inside` while it shows.
    void onStep1(const std::function<void()> &inside)
    {
        // A failed QVERIFY returns only from the function or lambda it stands in. The test is
        // marked as failed, but the code that called this helper still goes on.
        QVERIFY(PatientsFixture::whileShown(&text(), [&] { text().ShowModal(); }, inside));
    }
    // Step 2 reached through step 1's "Continua", over a campaign text.
    void onStep2(const std::function<void()> &inside)
    {
        // Step 1 refuses to continue without a text, so one is stored first. This is an update, so
        // it counts on this workstation's row being there already.
        f->exec(QStringLiteral("update TempAvvisi set Testo = 'Testo' where NomeComputer = %1")
                    .arg(sqliteText(testWorkstation())));
        // The update went to the database directly; the dataset has to read its row again before
        // step 1 shows it.
        form_DB->TableTempAvvisi.Requery();
        onStep1([&] {
            QVERIFY(PatientsFixture::whileShown(&criteria(), [&] { text().btnContinua->click(); }, inside));
        });
    }
    // Step 3 reached with the criteria; false when step 3 did not open.
    bool onStep3(const Criteria &chosen, const std::function<void()> &inside)
    {
        // Remains false if step 2 never opened, so false covers every way of not reaching step 3.
        bool shown = false;
        onStep2([&] {
            // The criteria are filled in before whileShown() presses "Continua", because that
            // click is what runs the search. With an invalid date step 3 stays closed and `inside`
            // is not run.
            fill(chosen);
            shown = PatientsFixture::whileShown(&patients(), [&] { criteria().btnContinua->click(); }, inside);
        });
        return shown;
    }
    void fill(const Criteria &chosen) const
    {
        const std::pair<ui::DBLookupComboBox *, QString> lookups[] = {
            {criteria().DBLookupComboBox3, chosen.category},
            {criteria().DBLookupComboBox4, chosen.municipality},
            {criteria().DBLookupComboBox2, chosen.province},
        };
        // Empty criteria are skipped here and below, leaving those boxes as step 2 opened them.
        for (const auto &[box, shown] : lookups)
            if (!shown.isEmpty())
                PatientsFixture::chooseInLookup(box, shown);
        if (!chosen.note.isEmpty())
            PatientsFixture::typeInto(criteria().Edit4, chosen.note);
        if (!chosen.from.isEmpty())
            PatientsFixture::typeInto(criteria().maskDa, chosen.from);
        if (!chosen.to.isEmpty())
            PatientsFixture::typeInto(criteria().maskA, chosen.to);
        criteria().ComboBox1->setCurrentIndex(chosen.sex);
    }
    // Step 3 for every patient, "Stampa" with the ticks `tick` leaves.
    void printWith(const std::function<void()> &tick)
    {
        // Without criteria step 3 lists five patients, 1, 2, 3, 4 and 6, all ticked at first.
        // `tick` changes that before the print button is pressed.
        QVERIFY(onStep3({}, [&] {
            tick();
            patients().btnStampa->click();
        }));
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init() { f = std::make_unique<NoticesFixture>(); }
    void cleanup() { f.reset(); }

    // --- step 1: the text ---------------------------------------------------

    void importIntoAnEmptyTextAsksNothingAndTakesTheWholeText()
    {
        onStep1([&] {
            // Choosing an entry in the lookup is what imports the text. The memo is still empty at
            // this point, so no question is expected.
            PatientsFixture::chooseInLookup(text().DBLookupComboBox1, QStringLiteral("Promemoria"));
            QCOMPARE(text().DBMemo1->Text(), NoticesFixture::promemoriaText());
            text().spdIndietro->click();
        });
        QVERIFY(f->shownMessages().isEmpty());
        QCOMPARE(campaignText(), NoticesFixture::promemoriaText());
    }

    void importIntoATextAsksFirst_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QString>("kept");
        QTest::newRow("No keeps the text") << MessageAnswer::No << "Il mio testo";
        // The replacement has accents and line breaks, so the comparison also shows that the
        // import keeps them.
        QTest::newRow("Yes replaces it whole") << MessageAnswer::Yes << NoticesFixture::richiamoText();
    }
    void importIntoATextAsksFirst()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(QString, kept);
        onStep1([&] {
            PatientsFixture::typeInto(text().DBMemo1, QStringLiteral("Il mio testo"));
            // The answer is scripted before the choice, because the question comes up while the
            // entry is being chosen.
            f->script().answer(answer);
            PatientsFixture::chooseInLookup(text().DBLookupComboBox1, QStringLiteral("Richiamo"));
            text().spdIndietro->click();
        });
        QCOMPARE(f->shownMessages(),
                 QStringList{"Messaggio di avviso: Sei sicuro di voler importare il tipo di avviso ?"});
        QCOMPARE(campaignText(), kept);
    }

    void continuaNeedsATextAndWritesIt()
    {
        // Starts as true so that the later check passes only if whileShown() really reported that
        // step 2 did not open.
        bool step2Opened = true;
        onStep1([&] {
            step2Opened = PatientsFixture::whileShown(&criteria(), [&] { text().btnContinua->click(); }, [] {});
            // After the refusal the cursor has to be back in the empty memo, ready for typing.
            QVERIFY(text().DBMemo1->hasFocus());
        });
        QVERIFY(!step2Opened);
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di Errore: Attenzione manca il testo"});

        // Clears the refusal from the first half, so that the last check counts only what the
        // second half shows.
        f->clearMessages();
        QString storedWhileInStep2;
        onStep1([&] {
            PatientsFixture::typeInto(text().DBMemo1, QStringLiteral("Gentile paziente"));
            // The text is read while step 2 is open. That proves "Continua" writes it before
            // moving on, and not only when the forms close.
            QVERIFY(PatientsFixture::whileShown(&criteria(), [&] { text().btnContinua->click(); },
                                                [&] { storedWhileInStep2 = campaignText(); }));
        });
        QCOMPARE(storedWhileInStep2, QStringLiteral("Gentile paziente"));
        QVERIFY(f->shownMessages().isEmpty());
    }

    void theCampaignTextIsThisWorkstationsOwn()
    {
        onStep1([&] {
            PatientsFixture::typeInto(text().DBMemo1, QStringLiteral("Nuovo testo"));
            text().spdIndietro->click();
        });
        QCOMPARE(campaignText(), QStringLiteral("Nuovo testo"));
        QCOMPARE(stored(QStringLiteral("select Testo from TempAvvisi where NomeComputer = %1")
                            .arg(sqliteText(otherWorkstation()))),
                 QStringLiteral("Testo di un'altra postazione"));
    }

    // A text the column cannot take keeps step 1 open on it; tabs and line
    // breaks are text.
    void aTextWithAControlCharacterKeepsStep1Open()
    {
        const QString before = campaignText();
        bool stillOpen = false;
        QString shownText;
        onStep1([&] {
            PatientsFixture::typeInto(text().DBMemo1, QStringLiteral("Gentile"));
            // Adds a tab, a line break and the character with code 7. The message checked below
            // names code 7, which shows that the tab (9) and the line break (10) before it were
            // accepted.
            text().DBMemo1->insertPlainText(QStringLiteral("\tpaziente\n") + QChar(0x07)); // as a paste
            text().spdIndietro->click();
            // Read inside the callback, because whileShown() closes a form that is still open and
            // isVisible() would be false afterwards.
            stillOpen = text().isVisible();
            shownText = text().DBMemo1->toPlainText();
        });
        QVERIFY(stillOpen);
        QCOMPARE(shownText, QStringLiteral("Gentile\tpaziente\n") + QChar(0x07));
        QCOMPARE(campaignText(), before);
        QCOMPARE(f->shownMessages().size(), 1);
        QVERIFY(f->shownMessages().at(0).contains(QStringLiteral("carattere di controllo (codice 7)")));
    }

    // The new notice type is saved from its own detail and is then offered
    // for import.
    void newNoticeTypeButtonAddsAType()
    {
        bool annullaShown = false;
        bool offered = false;
        onStep1([&] {
            // The detail opens on top of step 1, which stays open underneath; its own button saves
            // the new type and returns there.
            QVERIFY(PatientsFixture::whileShown(frmAvvisi, [&] { text().SpeedButton6->click(); }, [&] {
                annullaShown = frmAvvisi->spdAnnulla->isVisible();
                PatientsFixture::typeInto(frmAvvisi->DBEdit2, QStringLiteral("Vaccinazione"));
                PatientsFixture::typeInto(frmAvvisi->DBMemo1, QStringLiteral("È ora del vaccino."));
                frmAvvisi->spdIndietro->click();
            }));
            // The lookup has to offer the new type at once, without step 1 being closed and opened
            // again.
            offered = text().DBLookupComboBox1->findText(QStringLiteral("Vaccinazione")) >= 0;
            PatientsFixture::chooseInLookup(text().DBLookupComboBox1, QStringLiteral("Vaccinazione"));
            text().spdIndietro->click();
        });
        QVERIFY(annullaShown);
        QVERIFY(offered);
        QCOMPARE(campaignText(), QStringLiteral("È ora del vaccino."));
    }

    // --- step 2: the criteria -----------------------------------------------

    void criteriaChooseThePatients_data()
    {
        QTest::addColumn<Criteria>("chosen");
        // The exact text expected after "Annullato=False" in the query, so a change in the order
        // or spelling of the conditions fails a row even if it finds the same patients.
        QTest::addColumn<QString>("condition"); // what the criteria add to the query
        QTest::addColumn<QList<int>>("listed");
        // Patient 5 is left out by the query, being cancelled. 7 and 8 meet the query's condition
        // but have no display name, and the check list must not show them.
        const QList<int> everyone = {1, 2, 3, 4, 6};
        QTest::newRow("none: every patient with a name, not cancelled") << Criteria{} << "" << everyone;
        QTest::newRow("category") << Criteria{.category = "Adulti"} << " and Pazienti.Categoria_ID=1"
                                  << QList<int>{1, 3, 4};
        QTest::newRow("municipality") << Criteria{.municipality = "Milano"} << " and Pazienti.Comune_id=2"
                                      << QList<int>{2, 3};
        // Two towns share this name, so the lookup text carries the province to tell them apart.
        // Nobody lives in town 5; the row is about the key in the condition, 5 and not 4.
        QTest::newRow("one of two towns of a name")
            << Criteria{.municipality = "Calliano (TN)"} << " and Pazienti.Comune_id=5" << QList<int>{};
        QTest::newRow("province") << Criteria{.province = "RM"} << " and Pazienti.Provincia ='RM'"
                                  << QList<int>{1, 4};
        // The apostrophe is doubled inside the SQL text and a % is added at the end, so the note
        // is matched from its beginning.
        QTest::newRow("note with an apostrophe")
            << Criteria{.note = "dell'a"} << " and Pazienti.Note like 'dell''a%'" << QList<int>{2};
        // The user's * becomes %, and 'dia%bete%' matches both "diabete tipo 2" (patient 3) and
        // "dia bete" (patient 6).
        QTest::newRow("note with the users' wildcard")
            << Criteria{.note = "dia*bete"} << " and Pazienti.Note like 'dia%bete%'" << QList<int>{3, 6};
        // The digits are typed day first, 01/02/1980, while the query's date literal has the month
        // first: #2/1/1980#. The limit is inclusive, so patient 1, born on that very day, is
        // listed.
        QTest::newRow("born from") << Criteria{.from = "01021980"} << " and Pazienti.DataNascita >=#2/1/1980#"
                                   << QList<int>{1, 3, 4};
        // The time 23.59.59 is added to the last day. Patient 2 was born on 30/06/1975 at 10:30
        // and would be missed if the limit were midnight at the start of that day.
        QTest::newRow("born up to: the whole last day")
            << Criteria{.to = "30061975"} << " and Pazienti.DataNascita <=#6/30/1975 23.59.59#" << QList<int>{2, 6};
        QTest::newRow("born between")
            << Criteria{.from = "01011975", .to = "31121989"}
            << " and Pazienti.DataNascita >=#1/1/1975# and Pazienti.DataNascita <=#12/31/1989 23.59.59#"
            << QList<int>{1, 2};
        QTest::newRow("men") << Criteria{.sex = 0} << " and Pazienti.Sesso ='M'" << QList<int>{2, 4, 6};
        // Patients 7 and 8 are women too, but they have no display name and so stay off the list.
        QTest::newRow("women") << Criteria{.sex = 1} << " and Pazienti.Sesso ='F'" << QList<int>{1, 3};
        QTest::newRow("category, province and sex")
            << Criteria{.category = "Adulti", .province = "RM", .sex = 0}
            << " and Pazienti.Categoria_ID=1 and Pazienti.Provincia ='RM' and Pazienti.Sesso ='M'" << QList<int>{4};
        // These values are given by position, so they depend on the order of the fields in
        // Criteria.
        QTest::newRow("every criterion")
            << Criteria{"Adulti", "Milano", "MI", "diab", "01011990", "31121990", 1}
            << " and Pazienti.Categoria_ID=1 and Pazienti.Comune_id=2 and Pazienti.Provincia ='MI'"
               " and Pazienti.Note like 'diab%' and Pazienti.DataNascita >=#1/1/1990#"
               " and Pazienti.DataNascita <=#12/31/1990 23.59.59# and Pazienti.Sesso ='F'"
            << QList<int>{3};
        // A search that finds nobody still opens step 3, with an empty list and without a message.
        QTest::newRow("nobody") << Criteria{.municipality = "Sant'Angelo", .sex = 1}
                                << " and Pazienti.Comune_id=3 and Pazienti.Sesso ='F'" << QList<int>{};
    }
    void criteriaChooseThePatients()
    {
        QFETCH(Criteria, chosen);
        QFETCH(QString, condition);
        QFETCH(QList<int>, listed);
        QString sql;
        QList<int> keys;
        QList<bool> ticked;
        QVERIFY(onStep3(chosen, [&] {
            // The query text, the entries and the ticks are collected while step 3 is open and
            // compared after it has closed.
            sql = patients().TableTempPazienti.SQL().Text();
            for (const QString &entry : entries())
                keys.append(TfrmAvvisiPazienti_Griglia::PatientKey(entry));
            ticked = ticks();
        }));
        QCOMPARE(sql, QStringLiteral("SELECT distinct Pazienti.NominativoVisualizzato,Pazienti.Id FROM Pazienti"
                                     " WHERE Pazienti.Annullato=False")
                          + condition);
        // This test is about who is listed, not in what order, so the keys are sorted to match the
        // ascending lists of the data rows.
        std::sort(keys.begin(), keys.end());
        QCOMPARE(keys, listed);
        // Each listed patient starts out ticked; the list must also have as many ticks as expected
        // patients.
        QCOMPARE(ticked, QList<bool>(listed.size(), true));
        QVERIFY(f->shownMessages().isEmpty());
    }

    void aDateThatIsNoDateRunsNothing_data()
    {
        QTest::addColumn<Criteria>("chosen");
        QTest::addColumn<QString>("message");
        // Six digits leave the year unfinished, while 31/02/1990 is complete but does not exist.
        // Both get the same wording, with the name of the box that is wrong.
        QTest::newRow("incomplete from") << Criteria{.from = "010219"}
                                         << "Attenzione la data indicata in \"Da data di nascita\" è incompleta o inesistente.";
        QTest::newRow("impossible to") << Criteria{.to = "31021990"}
                                       << "Attenzione la data indicata in \"Alla data di nascita\" è incompleta o inesistente.";
    }
    void aDateThatIsNoDateRunsNothing()
    {
        QFETCH(Criteria, chosen);
        QFETCH(QString, message);
        // The query text before the attempt; it must be unchanged afterwards, which shows that the
        // dates are checked before any query is put together.
        const QString designSql = patients().TableTempPazienti.SQL().Text();
        QVERIFY(!onStep3(chosen, [] {}));
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di Errore: " + message});
        QCOMPARE(patients().TableTempPazienti.SQL().Text(), designSql);
        QVERIFY(!patients().TableTempPazienti.Active());
    }

    void backspaceRemovesACriterionAndStep1ClearsThemAll()
    {
        bool cleared = false;
        onStep2([&] {
            fill({.category = "Adulti", .municipality = "Roma", .note = "x", .from = "01011980", .sex = 0});
            criteria().DBLookupComboBox3->setFocus();
            // Backspace empties only the lookup that has the focus and sets its key to -1. The
            // municipality checked next has to keep its choice.
            QTest::keyClick(criteria().DBLookupComboBox3, Qt::Key_Backspace);
            cleared = criteria().DBLookupComboBox3->Text().isEmpty()
                && criteria().DBLookupComboBox3->KeyValue().toInt() == -1;
            QCOMPARE(criteria().DBLookupComboBox4->Text(), QStringLiteral("Roma"));
            criteria().spdIndietro->click();
        });
        QVERIFY(cleared);
        // The expected condition is empty, as is a new QString, so the variable starts with a word
        // that fails the comparison if the callback never gets to set it.
        QString condition = QStringLiteral("unread");
        onStep2([&] {
            for (ui::DBLookupComboBox *box : {criteria().DBLookupComboBox3, criteria().DBLookupComboBox4,
                                              criteria().DBLookupComboBox2})
                QVERIFY(box->Text().isEmpty());
            QVERIFY(criteria().Edit4->text().isEmpty());
            QVERIFY(criteria().maskDa->IsEmpty());
            QCOMPARE(criteria().ComboBox1->currentIndex(), -1);
            // Calls the search directly, without opening step 3, to see what query the cleared
            // boxes produce.
            QVERIFY(criteria().SelectPatients());
            condition = patients().TableTempPazienti.SQL().Text().section(QStringLiteral("Annullato=False"), 1);
        });
        QCOMPARE(condition, QString());
    }

    // --- step 3: the check list and the print -------------------------------

    void entriesCarryTheNameAndTheKeyAfterTheLastBar()
    {
        QStringList listed;
        QVERIFY(onStep3({.category = "Bambini"}, [&] { listed = entries(); }));
        listed.sort();
        // An entry is three spaces, the display name, a bar and the key. In "   Neri | Gino -
        // 01/01/1960|6" the first bar belongs to the name, so only the text after the last bar, 6,
        // is the key.
        QCOMPARE(listed, (QStringList{"   Bianchi Luca|2", "   Neri | Gino - 01/01/1960|6"}));
        QCOMPARE(TfrmAvvisiPazienti_Griglia::PatientKey(listed.at(1)), 6);
    }

    void selectAllAndNone()
    {
        QList<bool> afterNone, afterAll;
        QVERIFY(onStep3({}, [&] {
            patients().NessunaSelezione->trigger();
            afterNone = ticks();
            patients().SelezionaTutti->trigger();
            afterAll = ticks();
        }));
        // Five is the number of patients listed without criteria.
        QCOMPARE(afterNone, QList<bool>(5, false));
        QCOMPARE(afterAll, QList<bool>(5, true));
    }

    // The ticked patients replace this workstation's last print only; the
    // letters are asked of the report printer.
    void stampaWritesThisWorkstationsTickedPatients()
    {
        // Has to be in place before the print button is pressed; without it the start of the
        // printer fails, as stampaWithoutTheReportPrinterSaysSo() shows.
        f->program().installStandInPrinter();
        QStringList listed;
        printWith([&] {
            tickOnly({6, 3});
            listed = entries();
        });
        QStringList inListOrder;
        // Builds the expected keys from the list as shown, because the rows must be written in
        // list order and not in the order given to tickOnly(). Patient 2, chosen by the last
        // print, must be gone.
        for (const QString &entry : listed)
            if (const int key = TfrmAvvisiPazienti_Griglia::PatientKey(entry); key == 6 || key == 3)
                inListOrder.append(QString::number(key));
        QCOMPARE(f->chosenPatients(testWorkstation()), inListOrder.join(u','));
        QCOMPARE(f->chosenPatients(otherWorkstation()), QStringLiteral("1,4"));
        QVERIFY(stored(QStringLiteral("select NomeReport from TempStampa")).endsWith(QLatin1String("/Avvisi.rpt")));
        // The workstation's name contains an apostrophe, which has to be doubled inside the query.
        QVERIFY(stored(QStringLiteral("select Query from TempStampa"))
                    .contains(QLatin1String("WHERE TempAvvisiPazienti.NomeComputer = 'PC D''ANNA'")));
        // The printer runs on its own after the click, so the marker is polled for and not checked
        // just once.
        QTRY_VERIFY(QFile::exists(f->program().stampaMarker()));
        QVERIFY(f->shownMessages().isEmpty());
    }

    void stampaWithNobodyTickedSaysSoAndPrintsNothing()
    {
        f->program().installStandInPrinter();
        printWith([&] { patients().NessunaSelezione->trigger(); });
        QCOMPARE(f->shownMessages(),
                 QStringList{"Messaggio di avviso: Attenzione nessun paziente selezionato: spuntare i pazienti a cui "
                             "stampare l'avviso."});
        // Patient 2 is the choice of the last print as the fixture wrote it: with nobody ticked,
        // the old rows must not even be deleted.
        QCOMPARE(f->chosenPatients(testWorkstation()), QStringLiteral("2"));
        QCOMPARE(stored(QStringLiteral("select count(*) from TempStampa")), QStringLiteral("0"));
        QVERIFY(!QFile::exists(f->program().stampaMarker()));
    }

    void stampaWithoutTheReportPrinterSaysSo()
    {
        // Leaves all patients ticked and installs no printer, so the campaign gets as far as
        // starting the print program and fails there.
        printWith([] {});
        const QStringList messages = f->shownMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.at(0).contains(QLatin1String("Impossibile avviare il programma di stampa")),
                 qPrintable(messages.at(0)));
    }

    // A write refused halfway leaves the last print's rows as they were and
    // starts no print.
    void aRefusedWriteChangesNothingAndPrintsNothing()
    {
        f->program().installStandInPrinter();
        // Refuses the row of patient 4, one of the five ticked, with a recognisable error text.
        f->exec(QStringLiteral("create trigger rifiuta before insert on TempAvvisiPazienti when new.Paziente_ID = 4"
                               " begin select raise(abort, 'disco pieno'); end"));
        printWith([] {});
        QCOMPARE(f->shownMessages().size(), 1);
        QVERIFY2(f->shownMessages().at(0).contains(QLatin1String("disco pieno")), qPrintable(f->shownMessages().at(0)));
        // The old row for patient 2 has to be back and no new one kept, so both the removal and
        // the inserts made before the refusal must have been undone.
        QCOMPARE(f->chosenPatients(testWorkstation()), QStringLiteral("2"));
        QCOMPARE(f->chosenPatients(otherWorkstation()), QStringLiteral("1,4"));
        QCOMPARE(stored(QStringLiteral("select count(*) from TempStampa")), QStringLiteral("0"));
        QVERIFY(!QFile::exists(f->program().stampaMarker()));
        // A transaction left open here would hold up or swallow later writes on the same
        // connection.
        QVERIFY(!form_DB->Connessione.inTransaction());
    }

    // Three letters as the report printer really prints them: each with its
    // patient's name and address and the whole campaign text.
    void threeLettersPrintedByTheReportPrinter()
    {
        const ProgramFolderFixture &program = f->program();
        program.installStandInPrinter(); // the campaign's own start, not the run below
        // Puts the path of the test database into the program folder for the real run below.
        program.write(QStringLiteral("percorso.txt"), f->databasePath().toUtf8() + "\r\n");
        copyShippedTemplates(program.folder());
        // Goes through the steps by hand, because onStep2() would overwrite the imported text with
        // its own.
        onStep1([&] {
            PatientsFixture::chooseInLookup(text().DBLookupComboBox1, QStringLiteral("Richiamo"));
            QVERIFY(PatientsFixture::whileShown(&criteria(), [&] { text().btnContinua->click(); }, [&] {
                QVERIFY(PatientsFixture::whileShown(&patients(), [&] { criteria().btnContinua->click(); }, [&] {
                    tickOnly({1, 3, 6});
                    patients().btnStampa->click();
                }));
            }));
        });
        QVERIFY(f->shownMessages().isEmpty());
        QVERIFY(QFile::remove(program.file(QStringLiteral("Stampa"))));

        const QString pdf = program.file(QStringLiteral("avvisi.pdf"));
        // Changes the job written by the click into an export to a file. The job is also put under
        // the real name of this machine, while its query, left alone, still selects the patients
        // of the test workstation.
        f->exec(QStringLiteral("update TempStampa set Esportazione = 1, TipoEsportazione = 3, FileEsportazione = %1,"
                               " Filtro = 0, Setup = 0, NomeComputer = %2")
                    .arg(sqliteText(pdf), sqliteText(sys::WorkstationName())));
        QCOMPARE(runStampa(program.folder()), 0);

        // A form feed separates the pages in the extracted text, so each part is one page. Blank
        // pages are dropped before the letters are counted.
        QStringList letters = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        letters.removeIf([](const QString &page) { return page.trimmed().isEmpty(); });
        QCOMPARE(letters.size(), 3);
        // In order of display name, which is the order the letters are expected in; the index of
        // an entry is the index of its letter.
        const QStringList addressed[] = {
            {"D'Amico Marta", "Via dei Mille 7", "20100 Milano (MI)"},
            {"Neri | Gino", "Via Sant'Angelo 5", "00200 Sant'Angelo (SA)"},
            {"Rossi Anna", "Via Appia Nuova 12", "00100 Roma (RM)"},
        };
        // Skipping empty parts leaves the three lines that hold text. The empty line between the
        // second and third is checked through the pattern below, which asks for two line breaks
        // there.
        const QStringList textLines = NoticesFixture::richiamoText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (int i = 0; i < 3; ++i) {
            const QString &letter = letters.at(i);
            for (const QString &line : addressed[i] + textLines)
                QVERIFY2(letter.contains(line), qPrintable(line + QStringLiteral(" missing in:\n") + letter));
            // The text keeps its line breaks: each line on a line of its own,
            // the empty one kept.
            const QRegularExpression brokenAsTyped(
                QRegularExpression::escape(textLines.at(0)) + QStringLiteral(" *\\n *")
                + QRegularExpression::escape(textLines.at(1)) + QStringLiteral(" *\\n *\\n *")
                + QRegularExpression::escape(textLines.at(2)));
            // The pattern allows spaces around each break but no other characters, so a line that
            // was wrapped or joined to the next one fails.
            QVERIFY2(letter.contains(brokenAsTyped), qPrintable(letter));
        }
        // Rossi Anna belongs to the third letter; finding her in the first would mean the letters
        // run into each other.
        QVERIFY(!letters.at(0).contains(QLatin1String("Rossi Anna")));
    }
};

QTEST_MAIN(TestAvvisiPazienti)
#include "tst_avvisipazienti.moc"
