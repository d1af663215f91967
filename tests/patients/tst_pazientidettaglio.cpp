/*
 * Works the patient card the way a user does, from the grid's buttons to Indietro, Annulla or
 * reject(), then compares the messages shown and the rows stored. A new fixture is built for each
 * test, and onNewPatient() and onPatient() run a lambda while the card is shown. Rows changed by
 * SQL reach the card after a Requery() of their dataset, which has to come before the card opens.
 * The privacy sheet tests go one step further and follow the request from the card to the printer
 * program.
 */
#include "support/PatientsFixture.h"

#include "printer/support/RealStampa.h"

#include "patients/CategoriePazienti.h"
#include "patients/ComuniDett.h"
#include "patients/GrigliaPazienti.h"
#include "patients/PazientiDettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/system/Workstation.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QFile>
#include <QPushButton>
#include <QtTest>

class TestPazientiDettaglio : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PatientsFixture> f;
    TfrmPazientiDettaglio &card() const { return *frmPazientiDettaglio; }
    QString stored(const QString &sql) const { return f->scalar(sql); }

    // The card on a new patient (insert protocol) or on patient `id`.
    bool onNewPatient(const std::function<void()> &inside)
    {
        return PatientsFixture::whileShown(&card(), [] { frmGrigliaPazienti->spdInserisci->click(); }, inside);
    }
    // The grid opens the card on its current patient, so `id` is located first. Some tests leave
    // the result unused and check a value set by `inside`, which keeps its starting value if the
    // card does not open.
    bool onPatient(int id, const std::function<void()> &inside)
    {
        f->locatePatient(id);
        return PatientsFixture::whileShown(&card(), [] { frmGrigliaPazienti->SpeedButton3->click(); }, inside);
    }
    // Replaces the whole text by selecting it and typing over it. An empty `text` sends no key, so
    // the old text stays, merely selected; a caller that wants the box empty must send a Backspace
    // afterwards.
    void retype(QWidget *edit, const QString &text)
    {
        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    // The rest of what "Calcola" needs, then "Calcola".
    void calcolaForMaleBornInRomaOn1January1980()
    {
        // The surname and the name must be in the card already, since this fills in the date, the
        // sex and the birthplace and nothing else.
        PatientsFixture::typeInto(card().DBEdit9, QStringLiteral("01/01/1980"));
        card().DBComboBox1->setFocus(Qt::OtherFocusReason);
        card().DBComboBox1->setCurrentIndex(0); // "M"
        // setCurrentIndex() does not send textActivated(), which Qt keeps for a choice made by the
        // user, so it is sent by hand once the item is current.
        Q_EMIT card().DBComboBox1->textActivated(QStringLiteral("M"));
        PatientsFixture::chooseInLookup(card().DBLookupComboBox2, QStringLiteral("Roma"));
        card().Button2->click();
    }
    // The record saved last has the highest Id, so this is to be called after the card has saved.
    // Before that it gives a patient who was there already.
    int newPatientId() const { return stored(QStringLiteral("select max(Id) from Pazienti")).toInt(); }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init() { f = std::make_unique<PatientsFixture>(); }
    void cleanup() { f.reset(); }

    // --- save -------------------------------------------------------------

    void saveStopsOnAMissingSurnameThenName()
    {
        // Each step notes whether the card is open and whether the box at fault has the focus. The
        // surname is checked first: with both missing there is one message and the focus goes to
        // DBEdit8, and the name is asked for at the next try. The third step notes the card alone,
        // which has closed.
        QStringList steps;
        const bool shown = onNewPatient([&] {
            card().spdIndietro->click();
            steps.append(QStringLiteral("%1 %2").arg(card().isVisible()).arg(card().DBEdit8->hasFocus()));
            PatientsFixture::typeInto(card().DBEdit8, QStringLiteral("Neri"));
            card().spdIndietro->click();
            steps.append(QStringLiteral("%1 %2").arg(card().isVisible()).arg(card().DBEdit1->hasFocus()));
            PatientsFixture::typeInto(card().DBEdit1, QStringLiteral(" "));
            card().spdIndietro->click();
            steps.append(QStringLiteral("%1").arg(card().isVisible()));
        });
        QVERIFY(shown);
        QCOMPARE(steps, (QStringList{"1 1", "1 1", "0"}));
        QCOMPARE(f->shownMessages(), (QStringList{"Messaggio di errore: Attenzione manca il Cognome!",
                                                  "Messaggio di errore: Attenzione manca il Nome!"}));
        // A blank is a name.
        QCOMPARE(stored(QStringLiteral("select Cognome || '|' || Nome from Pazienti where Id = %1").arg(newPatientId())),
                 QStringLiteral("Neri| "));
    }

    // The fiscal code goes before the birth date: with both given the name shown ends in the code,
    // with the code missing it ends in the date, and with neither there is no dash.
    void displayNames_data()
    {
        QTest::addColumn<QString>("fiscalCode");
        QTest::addColumn<QString>("birthDate");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("fiscal code") << "RSSNNA80B41H501X" << "01/02/1980" << "Rossi Anna - RSSNNA80B41H501X";
        QTest::newRow("birth date") << "" << "01/02/1980" << "Rossi Anna - 01/02/1980";
        QTest::newRow("neither") << "" << "" << "Rossi Anna";
    }
    void displayNames()
    {
        QFETCH(QString, fiscalCode);
        QFETCH(QString, birthDate);
        QFETCH(QString, shownName);
        onNewPatient([&] {
            PatientsFixture::typeInto(card().DBEdit8, QStringLiteral("Rossi"));
            PatientsFixture::typeInto(card().DBEdit1, QStringLiteral("Anna"));
            PatientsFixture::typeInto(card().DBEdit9, birthDate);
            PatientsFixture::typeInto(card().DBEdit11, fiscalCode);
            card().spdIndietro->click();
        });
        QVERIFY(!card().isVisible());
        // NominativoDocumenti holds surname and name alone in each of the rows; the part after the
        // dash goes to NominativoVisualizzato.
        QCOMPARE(stored(QStringLiteral("select NominativoDocumenti || '|' || NominativoVisualizzato from Pazienti"
                                       " where Id = %1").arg(newPatientId())),
                 QStringLiteral("Rossi Anna|") + shownName);
        QCOMPARE(f->current("NominativoVisualizzato"), shownName); // found again in the re-sorted list
    }

    // Patient 1 has two calendar entries, and both must take the new name. Entry 3 is not one of
    // them and holds an outdated name, which would change if the save rewrote more than this
    // patient's entries.
    void renameReachesThePatientsCalendarEntries()
    {
        onPatient(1, [&] {
            retype(card().DBEdit8, QStringLiteral("Rossini"));
            card().spdIndietro->click();
        });
        QCOMPARE(stored(QStringLiteral("select group_concat(Paziente, ',') from Calendario where Paziente_ID = 1")),
                 QStringLiteral("Rossini Anna,Rossini Anna"));
        QCOMPARE(stored(QStringLiteral("select Paziente from Calendario where Id = 3")), QStringLiteral("nome di prima"));
        // The calendar dataset must show the new name too, and no Requery() is called here: a save
        // that updated just the table would leave the old name in it.
        QVERIFY(form_DB->TableCalendario.Locate(QStringLiteral("Id"), 1));
        QCOMPARE(form_DB->TableCalendario.FieldByName(QStringLiteral("Paziente"))->AsString(),
                 QStringLiteral("Rossini Anna"));
        // The save has taken the new surname as the stored one, so no change of identity is
        // pending.
        QVERIFY(!card().IdentityChanged());
    }

    // The street is not part of the name, so the calendar is not to be rewritten. The outdated
    // name in entry 3 makes a needless rewrite visible, as it differs from Bianchi Luca.
    void streetChangeLeavesTheCalendarAlone()
    {
        onPatient(2, [&] {
            PatientsFixture::typeInto(card().DBEdit2, QStringLiteral("Via Nuova"));
            card().spdIndietro->click();
        });
        QCOMPARE(stored(QStringLiteral("select Via from Pazienti where Id = 2")), QStringLiteral("Via Nuova"));
        QCOMPARE(stored(QStringLiteral("select Paziente from Calendario where Id = 3")), QStringLiteral("nome di prima"));
        QCOMPARE(stored(QStringLiteral("select NominativoVisualizzato from Pazienti where Id = 2")),
                 QStringLiteral("Bianchi Luca"));
    }

    void indietroOnAnUntouchedCardWritesNothing()
    {
        // The trigger makes an update of a patient fail, so a write that nobody asked for cannot
        // pass unseen.
        f->exec(QStringLiteral("create trigger nessuna_scrittura before update on Pazienti"
                               " begin select raise(abort, 'scrittura inattesa'); end"));
        bool closed = false;
        onPatient(3, [&] {
            card().spdIndietro->click();
            closed = !card().isVisible();
        });
        QVERIFY(closed);
        QVERIFY(f->shownMessages().isEmpty());
    }

    // An import may have stored a note longer than the column: editing
    // another box of the card saves it whole.
    void aLongImportedNoteSurvivesAnEdit()
    {
        // The letters are all the same, so the length is enough to tell whether the note was cut.
        const QString note = QString(649, QLatin1Char('n'));
        f->exec(QStringLiteral("update Pazienti set Note = '%1' where Id = 1").arg(note));
        f->patients().Requery();
        QString shown;
        onPatient(1, [&] {
            shown = card().DBEdit13->text();
            // A change in the phone box gives the save something to write, while the note itself
            // is never touched.
            PatientsFixture::typeInto(card().DBEdit6, QStringLiteral("06123456"));
            card().spdIndietro->click();
        });
        QCOMPARE(shown, note);
        QVERIFY(f->shownMessages().isEmpty());
        QCOMPARE(stored(QStringLiteral("select length(Note) || '|' || Telefono from Pazienti where Id = 1")),
                 QStringLiteral("649|06123456"));
    }

    // --- duplicate fiscal code --------------------------------------------

    void leavingTheFiscalCodeWarnsOfDuplicates_data()
    {
        // Two patients of the fixture share duplicateCode(), and patient 4 is one of them. A new
        // patient with that code therefore has two others, while patient 4 has one, its own record
        // being left out of the count. An empty `code` means that nothing is typed and the stored
        // code is used.
        QTest::addColumn<int>("patient"); // 0: a new one
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("messages");
        const QString warning = QStringLiteral("Attenzione si è caricato un paziente già presente in archivio: "
                                               "Attenzione il Codice fiscale %1 è già presente in altri %2 Record.");
        // The chained arg() calls fill %1 with the code and then %2 with the count, which works as
        // long as the code holds no percent mark followed by a digit.
        QTest::newRow("new patient, two others") << 0 << PatientsFixture::duplicateCode()
                                                 << QStringList{warning.arg(PatientsFixture::duplicateCode()).arg(2)};
        QTest::newRow("its own code is not counted") << 4 << QString()
                                                     << QStringList{warning.arg(PatientsFixture::duplicateCode()).arg(1)};
        QTest::newRow("a code of nobody else") << 0 << "BNCLCU75B12F205Y" << QStringList{};
        // Pasted between quotes into a query, this text would make the condition true for every
        // patient and bring up a warning. Compared as a value it matches nobody.
        QTest::newRow("an apostrophe is only text") << 0 << "X' OR ''='" << QStringList{};
    }
    // The check runs when the focus leaves DBEdit11, so the test puts the focus there and moves on
    // to DBEdit19. The warning does not close the card. A `patient` of 0 is false and takes the
    // branch of the new patient.
    void leavingTheFiscalCodeWarnsOfDuplicates()
    {
        QFETCH(int, patient);
        QFETCH(QString, code);
        QFETCH(QStringList, messages);
        bool stillOpen = false;
        const auto inside = [&] {
            if (!code.isEmpty())
                PatientsFixture::typeInto(card().DBEdit11, code);
            card().DBEdit11->setFocus(Qt::OtherFocusReason);
            card().DBEdit19->setFocus(Qt::OtherFocusReason);
            stillOpen = card().isVisible();
        };
        patient ? onPatient(patient, inside) : onNewPatient(inside);
        QVERIFY(stillOpen);
        QCOMPARE(f->shownMessages(), messages);
    }

    // A lookup entered is aqua on screen; the check that sends the focus to
    // the missing surname, while another window holds the card, leaves the
    // lookup white and the surname the one aqua box.
    void focusColourFollowsTheFocusOnly()
    {
        QStringList aqua;
        onNewPatient([&] {
            card().DBLookupComboBox1->setFocus(Qt::OtherFocusReason);
            // Read from the pixels drawn, at the middle of the lookup, so it is the colour on
            // screen that is compared and not one kept in a property.
            const QImage face = card().DBLookupComboBox1->grab().toImage();
            QCOMPARE(face.pixelColor(face.width() / 2, face.height() / 2), QColor(0, 255, 255));
            // This window takes the activation, so the focus change made by Indietro falls while
            // the card is inactive. Qt then remembers DBEdit8 as the card's focus widget and gives
            // it the focus when the card is active again, which QTRY_VERIFY waits for.
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            card().spdIndietro->click(); // no surname: the focus goes there
            other.close();
            card().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&card()));
            QTRY_VERIFY(card().DBEdit8->hasFocus());
            // A widget whose parent is aqua as well is left out: an inner part of an aqua control
            // would otherwise be listed beside the control itself.
            for (QWidget *box : card().findChildren<QWidget *>())
                if (ui::controlColor(box) == ui::clAqua && ui::controlColor(box->parentWidget()) != ui::clAqua)
                    aqua.append(box->objectName());
            // Annulla drops the new patient, so the card can close without a surname.
            card().spdAnnulla->click();
        });
        QCOMPARE(aqua, QStringList{QStringLiteral("DBEdit8")});
    }

    // Only a move to another control of the card leaves the edit: another
    // window or a menu taking the focus for a while does not.
    void fiscalCodeWarnsOnlyWhenTheUserMovesOn()
    {
        // Patient 4 shares its code with another patient, so a check run too early would show in
        // `before`. The first loss of focus is to another window and ends with the focus back in
        // DBEdit11; the second is to DBEdit19 on the card, and that one warns.
        QStringList before;
        onPatient(4, [&] {
            card().DBEdit11->setFocus(Qt::OtherFocusReason);
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            other.close();
            card().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&card()));
            QCOMPARE(QApplication::focusWidget(), card().DBEdit11);
            before = f->shownMessages();
            card().DBEdit19->setFocus(Qt::OtherFocusReason);
        });
        QCOMPARE(before, QStringList{});
        QCOMPARE(f->shownMessages().size(), 1); // the move on does warn
    }

    // A typed code is never validated, so it may hold what a message
    // template would take for its own placeholders.
    void duplicateWarningShowsTheCodeAsTyped()
    {
        // Chained arg() calls would spoil this message: with the code put in first, a following
        // arg(1) would turn RSS%1NNA%2 into RSS1NNA%2 and leave the count unfilled. The expected
        // text is therefore written out whole.
        const QString code = QStringLiteral("RSS%1NNA%2");
        f->exec(QStringLiteral("insert into Pazienti (Cognome, Nome, CodFiscale) values ('Neri', 'Pia', '%1')").arg(code));
        onNewPatient([&] {
            PatientsFixture::typeInto(card().DBEdit11, code);
            card().DBEdit11->setFocus(Qt::OtherFocusReason);
            card().DBEdit19->setFocus(Qt::OtherFocusReason);
        });
        QCOMPARE(f->shownMessages(),
                 QStringList{QStringLiteral("Attenzione si è caricato un paziente già presente in archivio: "
                                            "Attenzione il Codice fiscale RSS%1NNA%2 è già presente in altri 1 Record.")});
    }

    // A new patient whose code already belongs to another is warned once,
    // however the code came into the card, and is saved all the same.
    void newPatientIsWarnedOfADuplicateOnce_data()
    {
        // In the first row the code enters the box without being typed. In the second the box has
        // not been left when Indietro is clicked, so the warning has to come from that click. In
        // the third it has come before the save, which must not repeat it.
        QTest::addColumn<QString>("how");
        QTest::newRow("Calcola, then Indietro") << "calcola";
        QTest::newRow("typed, Indietro without leaving the box") << "typed";
        QTest::newRow("typed and left by hand, then Indietro") << "left";
    }
    void newPatientIsWarnedOfADuplicateOnce()
    {
        QFETCH(QString, how);
        const QString code = QStringLiteral("RSSMRA80A01H501U");
        // This is what Calcola works out for the data entered below, so the computed code meets an
        // existing one just as the typed code does.
        f->exec(QStringLiteral("insert into Pazienti (Cognome, Nome, CodFiscale) values ('Rossi', 'Mario', '%1')")
                    .arg(code));
        bool closed = false;
        onNewPatient([&] {
            PatientsFixture::typeInto(card().DBEdit8, QStringLiteral("Rossi"));
            PatientsFixture::typeInto(card().DBEdit1, QStringLiteral("Mario"));
            if (how == QLatin1String("calcola")) {
                calcolaForMaleBornInRomaOn1January1980();
            } else {
                PatientsFixture::typeInto(card().DBEdit11, code);
                if (how == QLatin1String("left"))
                    card().DBEdit19->setFocus(Qt::OtherFocusReason);
            }
            card().spdIndietro->click();
            closed = !card().isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(f->shownMessages(),
                 QStringList{QStringLiteral("Attenzione si è caricato un paziente già presente in archivio: "
                                            "Attenzione il Codice fiscale %1 è già presente in altri 1 Record.")
                                 .arg(code)});
        QCOMPARE(stored(QStringLiteral("select count(*) from Pazienti where CodFiscale = '%1'").arg(code)),
                 QStringLiteral("2"));
    }

    // --- fiscal code calculation ------------------------------------------

    void calcolaComputesTheCodeAndTheSaveShowsIt()
    {
        QString computed;
        bool identity = false;
        onNewPatient([&] {
            PatientsFixture::typeInto(card().DBEdit8, QStringLiteral("Rossi"));
            PatientsFixture::typeInto(card().DBEdit1, QStringLiteral("Mario"));
            calcolaForMaleBornInRomaOn1January1980();
            computed = card().DBEdit11->text();
            // Read while the card is open, because the save that follows settles the change and
            // the flag would be down again.
            identity = card().IdentityChanged();
            card().spdIndietro->click();
        });
        QVERIFY(f->shownMessages().isEmpty());
        // RSS and MRA come from the surname and the name, 80A01 stands for 1 January 1980, H501 is
        // the code of Roma and U the check letter.
        QCOMPARE(computed, QStringLiteral("RSSMRA80A01H501U"));
        QVERIFY(identity);
        QCOMPARE(stored(QStringLiteral("select CodFiscale || '|' || NominativoVisualizzato || '|' || ComuneNascita_id"
                                       " from Pazienti where Id = %1").arg(newPatientId())),
                 QStringLiteral("RSSMRA80A01H501U|Rossi Mario - RSSMRA80A01H501U|1"));
    }

    void calcolaStopsBeforeWritingAnything_data()
    {
        // The text goes between "set" and "where" of a single update, so a row can name several
        // columns, separated by commas.
        QTest::addColumn<QString>("setup"); // SQL on patient 3 before the card opens
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("Attenzione controlla che non manchi:il cognome, o il nome, o la data "
                                               "di nascita, o il luogo di nascita o il sesso");
        const QString noCode = QStringLiteral("Attenzione questa funzione non può calcolare il codice fiscale per il "
                                              "comune di nascita selezionato");
        // Patient 3 has a sex but no birth date in the fixture. This text supplies the date and
        // the birthplace, so the row that uses it lacks the sex and nothing else.
        const QString born = QStringLiteral("DataNascita = '1985-07-04 00:00:00', ComuneNascita = 'Roma',"
                                            " ComuneNascita_id = 1");
        QTest::newRow("no birth date") << "ComuneNascita = 'Roma', ComuneNascita_id = 1" << missing;
        QTest::newRow("no sex") << born + ", Sesso = null" << missing;
        QTest::newRow("municipality without a code")
            << "DataNascita = '1985-07-04 00:00:00', ComuneNascita = 'Senzacodice', ComuneNascita_id = 4" << noCode;
        QTest::newRow("municipality no longer in Comuni")
            << "DataNascita = '1985-07-04 00:00:00', ComuneNascita = 'Sparito', ComuneNascita_id = 99"
            << "Attenzione il comune di nascita non è presente in archivio: selezionalo di nuovo.";
        // The birthplace is found by its key and not by its name: Roma is in Comuni, yet without
        // ComuneNascita_id it counts as absent, just like key 99.
        QTest::newRow("name without id") << "DataNascita = '1985-07-04 00:00:00', ComuneNascita = 'Roma'"
                                         << "Attenzione il comune di nascita non è presente in archivio: selezionalo di nuovo.";
    }
    void calcolaStopsBeforeWritingAnything()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        f->exec(QStringLiteral("update Pazienti set %1 where Id = 3").arg(setup));
        f->patients().Requery();
        // The municipality list stands on a row with a code, which must not be lent.
        QVERIFY(form_DB->Table8.Locate(QStringLiteral("Id"), 2));
        onPatient(3, [&] {
            // The street tells whether Calcola saves the card before its checks. It is typed,
            // Calcola stops and the card is left with reject(), so neither the street nor a code
            // may be in the table.
            PatientsFixture::typeInto(card().DBEdit2, QStringLiteral("Via Scritta"));
            card().Button2->click();
            card().reject();
        });
        QCOMPARE(f->shownMessages(), QStringList{QStringLiteral("Messaggio di errore: ") + message});
        QCOMPARE(stored(QStringLiteral("select ifnull(CodFiscale, 'nessuno') || '|' || ifnull(Via, '') from Pazienti"
                                       " where Id = 3")),
                 QStringLiteral("nessuno|"));
    }

    // --- lookups and their buttons ----------------------------------------

    void choosingAMunicipalityCopiesItsData_data()
    {
        // An SQL literal with its own quotes, so that null can stand in the same place.
        QTest::addColumn<QString>("milanoCap");
        QTest::addColumn<QString>("stored");
        QTest::newRow("its postcode and province") << "'20100'" << "Milano|20100|MI|2";
        QTest::newRow("no postcode: not the previous town's") << "null" << "Milano||MI|2";
    }
    void choosingAMunicipalityCopiesItsData()
    {
        QFETCH(QString, milanoCap);
        QFETCH(QString, stored);
        // The patient starts with postcode 00100. In the row where Milano has none, the choice
        // must empty the field, and a value left over from before would show in the comparison.
        f->exec(QStringLiteral("update Comuni set Cap = %1 where ID = 2; update Pazienti set Cap = '00100' where Id = 3")
                    .arg(milanoCap));
        form_DB->Table8.Requery();
        f->patients().Requery();
        onPatient(3, [&] {
            PatientsFixture::chooseInLookup(card().DBLookupComboBox1, QStringLiteral("Milano"));
            // The choice in the lookup must count as an edit by itself, before another box is
            // touched, or Indietro would have nothing to save.
            QVERIFY(card().Modified());
            card().spdIndietro->click();
        });
        QCOMPARE(this->stored(QStringLiteral("select Comune || '|' || ifnull(Cap, '') || '|' || Provincia || '|'"
                                             " || Comune_id from Pazienti where Id = 3")),
                 stored);
    }

    void cardButtonsOnRowsThatNoLongerExist_data()
    {
        // `button` is an object name, looked up on the card when the test runs. An empty `message`
        // stands for the other outcome, the card opening, and an empty `change` leaves the data as
        // the fixture made them.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("category") << "delete from PazientiCategoria where ID = 1" << "SpeedButton4"
                                  << "Attenzione la categoria del paziente non è più presente in archivio.";
        QTest::newRow("municipality") << "delete from Comuni where ID = 1" << "SpeedButton3"
                                      << "Attenzione il comune Roma non è più presente in archivio.";
        QTest::newRow("municipality, birth side button") << "delete from Comuni where ID = 1" << "SpeedButton9"
                                                         << "Attenzione il comune Roma non è più presente in archivio.";
        QTest::newRow("category still there") << "" << "SpeedButton4" << "";
        QTest::newRow("municipality still there") << "" << "SpeedButton3" << "";
        // The town has to be found whatever its letter case, so ROMA leads to the card of Roma.
        QTest::newRow("municipality stored in capitals") << "update Pazienti set Comune = 'ROMA' where Id = 1"
                                                         << "SpeedButton3" << "";
    }
    void cardButtonsOnRowsThatNoLongerExist()
    {
        QFETCH(QString, change);
        QFETCH(QString, button);
        QFETCH(QString, message);
        if (!change.isEmpty())
            f->exec(change);
        // The change was made by SQL, so the three datasets are read again; without this a deleted
        // row could still be found in them.
        form_DB->TableCategoriePazienti.Requery();
        form_DB->Table8.Requery();
        f->patients().Requery();
        // The card opens on the row it found, or not at all.
        ui::Form *rowCard = button == QLatin1String("SpeedButton4") ? static_cast<ui::Form *>(frmCategoriePazienti)
                                                                     : frmComuniDett;
        bool cardShown = false;
        onPatient(1, [&] {
            cardShown = PatientsFixture::whileShown(
                rowCard, [&] { card().findChild<ui::SpeedButton *>(button)->click(); }, [] {});
            card().reject();
        });
        // The two outcomes exclude each other: either the card of the row opens and no message is
        // shown, or one message is shown and no card opens.
        QCOMPARE(cardShown, message.isEmpty());
        QCOMPARE(f->shownMessages(),
                 message.isEmpty() ? QStringList{} : QStringList{QStringLiteral("Messaggio di errore: ") + message});
    }

    // A municipality no longer (or not yet) in the list is shown as stored,
    // never as an empty box; the list's "Ricarica" re-reads the card's lists.
    void storedMunicipalityMissingFromTheListIsShown()
    {
        // Roma is deleted while patient 1 still names it. The lookup then has no current item,
        // hence the index -1, but Text() gives the stored name, and saving the card must not empty
        // it.
        f->exec(QStringLiteral("delete from Comuni where ID = 1"));
        form_DB->Table8.Requery();
        onPatient(1, [&] {
            QCOMPARE(card().DBLookupComboBox1->currentIndex(), -1);
            QCOMPARE(card().DBLookupComboBox1->Text(), QStringLiteral("Roma"));
            card().spdIndietro->click();
        });
        QCOMPARE(stored(QStringLiteral("select Comune from Pazienti where Id = 1")), QStringLiteral("Roma"));

        // Roma comes back without a stated ID, so the match cannot count on the old key. No
        // Requery() is called by the test: the click on spdAggiorna has to bring the new row to
        // the card.
        f->exec(QStringLiteral("insert into Comuni (COMUNE, CODICE_F) values ('Roma', 'H501')"));
        frmGrigliaPazienti->spdAggiorna->click();
        onPatient(1, [&] {
            QVERIFY(card().DBLookupComboBox1->currentIndex() >= 0);
            QCOMPARE(card().DBLookupComboBox1->Text(), QStringLiteral("Roma"));
            card().reject();
        });
    }

    // A stored name is the listed town whatever its letter case; towns of
    // one name show their province, and the card the patient's own town.
    void storedMunicipalitiesShowAsListed()
    {
        // Patient 2 lives in the Calliano of key 6 and was born in that of key 5, so the name
        // cannot choose between them and the key has to: TN for the first, AT for the second. The
        // birthplace is stored in small letters, which must not keep it from being matched.
        f->exec(QStringLiteral(
            "insert into Comuni (ID, Comune, Cap, Provincia) values (5, 'Calliano', '14031', 'AT'),"
            " (6, 'Calliano', '38060', 'TN');"
            "update Pazienti set Comune = 'ROMA' where Id = 1;"
            "update Pazienti set Comune = 'Calliano', Comune_id = 6, ComuneNascita = 'calliano',"
            " ComuneNascita_id = 5 where Id = 2"));
        form_DB->Table8.Requery();
        f->patients().Requery();
        onPatient(1, [&] {
            QVERIFY(card().DBLookupComboBox1->currentIndex() >= 0); // listed, not greyed as unknown
            QCOMPARE(card().DBLookupComboBox1->currentText(), QStringLiteral("Roma"));
            card().reject();
        });
        onPatient(2, [&] {
            QCOMPARE(card().DBLookupComboBox1->currentText(), QStringLiteral("Calliano (TN)"));
            QCOMPARE(card().DBLookupComboBox2->currentText(), QStringLiteral("Calliano (AT)"));
            // findText() looks for the exact text by default, so this also tells that a town
            // listed once stands without its province.
            QCOMPARE(card().DBLookupComboBox1->findText(QStringLiteral("Roma")) >= 0, true);
            // The name the card's own work reads (the postcode finder) is the stored one.
            QCOMPARE(card().DBLookupComboBox1->Text(), QStringLiteral("Calliano"));
            card().reject();
        });
        // Opening the card and leaving it with reject() rewrites nothing: the birthplace still has
        // its small letters and no province.
        QCOMPARE(stored(QStringLiteral("select Comune || '|' || ComuneNascita from Pazienti where Id = 2")),
                 QStringLiteral("Calliano|calliano"));
    }

    // A date that does not read is told by the box's label and the form
    // expected, and the card keeps what was typed.
    void impossibleBirthDateNamesTheLabel()
    {
        // Eight digits without slashes are not taken as a date. The check runs as the focus moves
        // on to DBEdit10, and the text stays in the box for the user to correct.
        onPatient(1, [&] {
            retype(card().DBEdit9, QStringLiteral("14061987"));
            card().DBEdit10->setFocus(Qt::OtherFocusReason);
            QCOMPARE(card().DBEdit9->text(), QStringLiteral("14061987"));
            card().reject();
        });
        const QStringList shown = f->shownMessages();
        // One message for leaving the box, and reject() adds no second one. What stands before the
        // label is not compared.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().endsWith(QStringLiteral(": Data di nascita: 14061987 non è una data valida: "
                                                       "scrivere la data come gg/mm/aaaa.")),
                 qPrintable(shown.first()));
    }

    // With a single street postcode for the town the finder fills in Cap at once. current() reads
    // it from the record still being edited, and the table is read after the save. Without a town
    // there is nothing to search by, so the finder asks for one and puts the focus in its lookup.
    void postcodeFinder()
    {
        QString cap;
        onPatient(2, [&] { // Sant'Angelo has one street postcode
            card().spdTrova->click();
            cap = f->current("Cap");
            card().spdIndietro->click();
        });
        QCOMPARE(cap, QStringLiteral("00201"));
        QVERIFY(f->shownMessages().isEmpty());
        QCOMPARE(stored(QStringLiteral("select Cap from Pazienti where Id = 2")), QStringLiteral("00201"));

        f->exec(QStringLiteral("update Pazienti set Comune = null where Id = 3"));
        f->patients().Requery();
        bool focused = false;
        onPatient(3, [&] {
            card().spdTrova->click();
            focused = card().DBLookupComboBox1->hasFocus();
        });
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di avviso: Prima devi selezionare la Città !"});
        QVERIFY(focused);
    }

    // --- privacy sheet ----------------------------------------------------

    void privacySheetIsRequestedForThisPatient()
    {
        // A click on spdPrivacy saves the card, writes a request to TempStampa and starts the
        // printer program. The street is stored although the card is then left with reject(), so
        // the save must be the button's own.
        f->program().installStandInPrinter();
        onPatient(1, [&] {
            PatientsFixture::typeInto(card().DBEdit2, QStringLiteral("Via Stampata"));
            card().spdPrivacy->click();
            card().reject();
        });
        QVERIFY(f->shownMessages().isEmpty());
        QCOMPARE(stored(QStringLiteral("select Via from Pazienti where Id = 1")), QStringLiteral("Via Stampata"));
        // The request carries a query for this one patient, so its text has to end with the Id of
        // the card.
        QVERIFY(stored(QStringLiteral("select Query from TempStampa")).endsWith(QLatin1String("WHERE Id = 1")));
        QCOMPARE(stored(QStringLiteral("select PresenzaTestata from TempStampa")), QStringLiteral("1"));
        // The printer program runs as a process of its own, and its file may appear after the
        // click has returned, so the check is repeated until it does or the time is up.
        QTRY_VERIFY(QFile::exists(f->program().stampaMarker()));
    }

    // The sheet as the report printer really prints it, with what was
    // typed in the card just before.
    void privacySheetPrintsThePatient()
    {
        const ProgramFolderFixture &program = f->program();
        program.installStandInPrinter(); // the card's own start, not the run below
        // runStampa() is given just the program folder, so the database path and the templates
        // have to lie in it before the run.
        program.write(QStringLiteral("percorso.txt"), f->databasePath().toUtf8() + "\r\n");
        copyShippedTemplates(program.folder());
        f->exec(QStringLiteral("update Pazienti set CodFiscale = 'RSSNNA80A41H501X' where Id = 1"));
        f->patients().Requery();
        onPatient(1, [&] {
            // Typed and not saved by hand: the street can reach the sheet because spdPrivacy saves
            // the card before it asks for the print.
            PatientsFixture::typeInto(card().DBEdit2, QStringLiteral("Via Stampata 7"));
            card().spdPrivacy->click();
            card().reject();
        });
        QVERIFY(f->shownMessages().isEmpty());
        // Takes away the program the card has started, so that it cannot be taken for the one run
        // below. The check fails if there was none to remove.
        QVERIFY(QFile::remove(program.file(QStringLiteral("Stampa"))));

        // The request as written, turned into an unattended PDF export for
        // the printer, which reads the rows of the computer it runs on.
        const QString pdf = program.file(QStringLiteral("privacy.pdf"));
        // A single arg() call with two texts fills both marks at once, so a percent mark in the
        // path is not taken for the second one.
        f->exec(QStringLiteral("update TempStampa set Esportazione = 1, TipoEsportazione = 3, FileEsportazione = %1,"
                               " Filtro = 0, Setup = 0, NomeComputer = %2")
                    .arg(sqliteText(pdf), sqliteText(sys::WorkstationName())));
        QCOMPARE(runStampa(program.folder()), 0);

        const QString text = pdfText(pdf);
        QVERIFY2(!text.isEmpty(), "no PDF written");
        // The texts cover the heading, the name, the fiscal code, the street typed a moment before
        // and the town with its province. A missing one is reported with all the text found, so
        // the failure can be read without opening the PDF.
        for (const char *printed : {"Informativa e consenso al trattamento dei dati personali e sanitari",
                                    "Rossi Anna", "RSSNNA80A41H501X", "Via Stampata 7", "Roma", "(RM)"})
            QVERIFY2(text.contains(QLatin1String(printed)), qPrintable(printed + QStringLiteral(" missing in:\n") + text));
    }

    // A card that cannot be saved prints nothing: the missing surname gives its message and
    // TempStampa gets no row. The printer program is in place, which leaves the surname as the
    // reason to stop.
    void privacySheetWaitsForAValidSave()
    {
        f->program().installStandInPrinter();
        onPatient(1, [&] {
            retype(card().DBEdit8, QString());
            // retype() with an empty text has just selected the surname, and this key erases it.
            QTest::keyClick(card().DBEdit8, Qt::Key_Backspace);
            card().spdPrivacy->click();
            card().reject();
        });
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di errore: Attenzione manca il Cognome!"});
        QCOMPARE(stored(QStringLiteral("select count(*) from TempStampa")), QStringLiteral("0"));
    }

    // No printer program is installed here, so the start fails and the card must say so, once. The
    // check stops at the opening words of the message.
    void privacySheetWithoutAPrinterSaysSo()
    {
        onPatient(1, [&] {
            card().spdPrivacy->click();
            card().reject();
        });
        QCOMPARE(f->shownMessages().size(), 1);
        QVERIFY(f->shownMessages().first().startsWith(QLatin1String("Messaggio di errore: Impossibile avviare")));
    }
};

QTEST_MAIN(TestPazientiDettaglio)
#include "tst_pazientidettaglio.moc"
