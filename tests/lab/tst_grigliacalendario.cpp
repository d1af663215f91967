/*
 * Drives the calendar list and its entry form over the entries of CalendarFixture, and checks the
 * search filters, what is stored, the exported iCalendar file and the printed PDF. Tests act on
 * the list directly or reach the entry form through onEntry and onNewEntry, then compare the
 * dataset, the table and the messages shown. The export is also read back by a Python script, and
 * the print is made by the report printer. A test gets its own fixture and folder, while the time
 * zone is set once, before the first, because the exported times depend on it.
 */
#include "support/CalendarFixture.h"

#include "printer/support/RealStampa.h"

#include "core/Globals.h"
#include "core/codecs/ICalendar.h"
#include "lab/Calendario.h"
#include "lab/GrigliaCalendario.h"
#include "lab/TipologiaCalendario.h"
#include "patients/PazientiDettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/system/Workstation.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/SpeedButton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

using ui::MessageAnswer;

namespace {

// The tail of an exported event, after its UID. Line ends are plain LF here because fileText turns
// the file's CR LF into LF before the comparison.
const QString FixedLines = QStringLiteral("X-MICROSOFT-CDO-BUSYSTATUS:BUSY\nX-MICROSOFT-CDO-IMPORTANCE:1\n"
                                          "X-MICROSOFT-DISALLOW-COUNTER:FALSE\nX-MS-OLK-ALLOWEXTERNCHECK:TRUE\n"
                                          "X-MS-OLK-AUTOFILLLOCATION:FALSE\nX-MS-OLK-CONFTYPE:0\n");
// Together with Closing this is the whole file when the list has no entries.
const QString Opening = QStringLiteral("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:Calendario-Tolvanera\n");
const QString Closing = QStringLiteral("END:VCALENDAR\n");

// Debian's iCalendar reader, run on the exported file: every event's start
// as a day and time in Italy, its end the same way, and its summary.
const char *const ReadBack = R"(
import json, sys
from zoneinfo import ZoneInfo
from icalendar import Calendar
rome = ZoneInfo('Europe/Rome')
calendar = Calendar.from_ical(open(sys.argv[1], 'rb').read())
events = []
for event in calendar.walk('VEVENT'):
    events.append({
        'start': event.decoded('DTSTART').astimezone(rome).strftime('%d/%m/%Y %H:%M'),
        'end': event.decoded('DTEND').astimezone(rome).strftime('%d/%m/%Y %H:%M'),
        'summary': str(event['SUMMARY']),
        'uid': str(event['UID']),
    })
print(json.dumps(events))
)";

// The file's text with its CR LF line ends as LF and the time of the
// export in DTSTAMP as "<ora>"; a LF alone shows as "<LF>".
QString fileText(const QString &path)
{
    QFile file(path);
    // A missing file gives a text of its own, so a failed comparison does not look like an empty
    // export.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    QString text = QString::fromUtf8(file.readAll());
    // Has to come before the next replacement: once CR LF has become LF, a LF that stood alone in
    // the file can no longer be told apart.
    text.replace(QRegularExpression(QStringLiteral("(?<!\r)\n")), QStringLiteral("<LF>"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // DTSTAMP changes from run to run, so a fixed mark takes its place and the rest can be
    // compared whole.
    return text.replace(QRegularExpression(QStringLiteral("DTSTAMP:\\d{8}T\\d{6}Z")), QStringLiteral("DTSTAMP:<ora>"));
}

} // namespace

// Lists such as {5, 4, 3, 2, 1} are Ids in the list's order, newest day first. Entry 6 is
// concluded history, which is why 6 rows are stored but 5 are listed.
class TestGrigliaCalendario : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CalendarFixture> f;
    std::unique_ptr<QTemporaryDir> m_dir; // a folder of each test's own
    QString filePath(const QString &name) const { return m_dir->filePath(name); }
    TfrmGrigliaCalendario &list() const { return *frmGrigliaCalendario; }
    TfrmCalendario &entry() const { return *frmCalendario; }
    QString stored(const QString &sql) const { return f->scalar(sql); }

    bool onEntry(int id, const std::function<void()> &inside)
    {
        // The button opens the entry the list stands on, so the list must be moved there first.
        // The result tells whether the form came up.
        f->locateEntry(id);
        return PatientsFixture::whileShown(&entry(), [this] { list().SpeedButton3->click(); }, inside);
    }
    bool onNewEntry(const std::function<void()> &inside)
    {
        // The new entry takes its day from MonthCalendar1, so a test that cares about the day sets
        // it before calling this.
        return PatientsFixture::whileShown(&entry(), [this] { list().spdInserisci->click(); }, inside);
    }
    // Counts every write to Calendario from now on.
    void countWrites() const
    {
        // Triggers catch a write whichever way the program makes it, even one that is undone by a
        // later delete. They add one row per entry inserted or updated; deletes are not counted.
        f->exec(QStringLiteral("create table scritture (n integer);"
                               "create trigger conta_update after update on Calendario begin insert into scritture"
                               " values (1); end;"
                               "create trigger conta_insert after insert on Calendario begin insert into scritture"
                               " values (1); end;"));
    }
    // Needs countWrites first, since that creates the table read here.
    int writes() const { return stored(QStringLiteral("select count(*) from scritture")).toInt(); }
    QString exportTo(const QString &path)
    {
        // The answer to the file dialog is queued before the click that opens it. The path comes
        // back as chosen, so a caller that gave no extension must add the one the export appends.
        f->script().chooseFile(path);
        list().SpeedButton4->click();
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ui::ItalianLocale::install();
        // The clinic's time zone, whatever the machine's.
        qputenv("TZ", "Europe/Rome");
        // Makes the C library take up the TZ value just set. The expected UTC times rest on it:
        // 05/07/2024 00:00 in Rome is 20240704T220000Z.
        tzset();
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        f = std::make_unique<CalendarFixture>();
    }
    void cleanup()
    {
        // This global is no part of the fixture; left on by a history test, it would put the next
        // test in history mode.
        ModalitaStorico = false;
        // Emptied here so that init does not build a new fixture while the old one and its forms
        // are still alive.
        f.reset();
        m_dir.reset();
    }

    // --- search -----------------------------------------------------------

    void searchFilter_data()
    {
        QTest::addColumn<QStringList>("boxes"); // objectName=text
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("listed");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("every box empty") << QStringList{} << "" << QList<int>{5, 4, 3, 2, 1} << QStringList{};
        // Finds the two entries of Rossi. Romano begins with Ro as well, but his entry 6 is
        // history and not in the current list.
        QTest::newRow("patient") << QStringList{"Edit2=Ro"} << "Paziente like 'Ro*'" << QList<int>{5, 1}
                                 << QStringList{};
        // The apostrophe is doubled inside the quoted text, otherwise it would end the literal
        // after D.
        QTest::newRow("patient with an apostrophe") << QStringList{"Edit2=D'A"} << "Paziente like 'D''A*'"
                                                    << QList<int>{3} << QStringList{};
        QTest::newRow("patient * adds nothing") << QStringList{"Edit2=*"} << "" << QList<int>{5, 4, 3, 2, 1}
                                                << QStringList{};
        // Typed in lower case, it still finds Controllo: the comparison ignores case.
        QTest::newRow("type") << QStringList{"Edit3=contr"} << "TipologiaCalendario like 'contr*'"
                              << QList<int>{3, 1} << QStringList{};
        QTest::newRow("note") << QStringList{"Edit5=port"} << "Note like 'port*'" << QList<int>{2} << QStringList{};
        // The type box is filled first, yet the patient condition leads: the order of the filter
        // is the form's and not that of the typing.
        QTest::newRow("patient and type")
            << QStringList{"Edit3=Controllo", "Edit2=Rossi"}
            << "Paziente like 'Rossi*' and TipologiaCalendario like 'Controllo*'" << QList<int>{1} << QStringList{};
        // With every box in use the order is patient, type, note, from-date, to-date. Only entry 2
        // meets all five conditions.
        QTest::newRow("every box")
            << QStringList{"Edit2=Bia", "Edit3=Visita d'", "Edit5=por", "maskDaData=01032024", "maskAData=31032024"}
            << "Paziente like 'Bia*' and TipologiaCalendario like 'Visita d''*' and Note like 'por*'"
               " and Data >= #01/03/2024# and Data <= #31/03/2024 23.59.59#"
            << QList<int>{2} << QStringList{};
        // The boxes take bare digits, day, month, year: 01032024 becomes 01/03/2024. The to-date
        // is stretched to the last second of its day.
        QTest::newRow("date range") << QStringList{"maskDaData=01032024", "maskAData=31032024"}
                                    << "Data >= #01/03/2024# and Data <= #31/03/2024 23.59.59#" << QList<int>{2, 1}
                                    << QStringList{};
        // Entry 4 is at 23:00 on 31/12/2024. A bound at midnight of that day would lose it; with
        // 23.59.59 it stays and entry 5, an hour later, is left out.
        QTest::newRow("to-date takes the whole last day") << QStringList{"maskAData=31122024"}
                                                          << "Data <= #31/12/2024 23.59.59#"
                                                          << QList<int>{4, 3, 2, 1} << QStringList{};
        // Entry 3 lies exactly on the bound, midnight of 05/07/2024, and is listed because the
        // comparison includes it.
        QTest::newRow("from-date alone") << QStringList{"maskDaData=05072024"} << "Data >= #05/07/2024#"
                                         << QList<int>{5, 4, 3} << QStringList{};
        // Six digits of eight are no date: that box is passed over without a message, and the
        // complete to-date still counts.
        QTest::newRow("incomplete from-date adds nothing")
            << QStringList{"maskDaData=010720", "maskAData=31032024"} << "Data <= #31/03/2024 23.59.59#"
            << QList<int>{2, 1} << QStringList{};
        QTest::newRow("both incomplete") << QStringList{"Edit2=Ro", "maskDaData=01", "maskAData=3103"}
                                         << "Paziente like 'Ro*'" << QList<int>{5, 1} << QStringList{};
        // All eight digits are there but February has no 31st. Unlike an unfinished date this one
        // is reported, and the patient condition is applied all the same.
        QTest::newRow("impossible date told and left out")
            << QStringList{"Edit2=Ro", "maskDaData=31022024"} << "Paziente like 'Ro*'" << QList<int>{5, 1}
            << QStringList{"Messaggio di avviso: Attenzione la data 31/02/2024 non esiste: la ricerca non ne tiene "
                           "conto."};
    }
    void searchFilter()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, filter);
        QFETCH(QList<int>, listed);
        QFETCH(QStringList, messages);
        for (const QString &box : boxes) {
            const QString name = box.section(u'=', 0, 0);
            // Takes everything after the first equals sign, so a text that contains one itself
            // would arrive whole.
            const QString text = box.section(u'=', 1);
            // The date boxes are MaskEdit controls filled through their own SetText. The search by
            // type gives null for the other names, which are then plain line edits.
            if (auto *date = list().findChild<ui::MaskEdit *>(name))
                date->SetText(text);
            else
                list().findChild<QLineEdit *>(name)->setText(text);
        }
        list().BitBtn2->click();
        QCOMPARE(f->entries().Filter(), filter);
        QCOMPARE(f->listedEntries(), listed);
        QCOMPARE(f->shownMessages(), messages);
    }

    void enterSearchesInPlaceAndEscEmptiesADateBox()
    {
        // hasFocus is true only in the active window, so the focus checks below would fail if the
        // list were not activated and waited for.
        list().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list()));
        PatientsFixture::typeInto(list().Edit2, QStringLiteral("Bi"));
        QTest::keyClick(list().Edit2, Qt::Key_Return);
        QCOMPARE(f->entries().Filter(), QStringLiteral("Paziente like 'Bi*'"));
        QVERIFY(list().Edit2->hasFocus());
        list().maskAData->setFocus();
        list().maskAData->SetText(QStringLiteral("31032024"));
        QTest::keyClick(list().maskAData, Qt::Key_Return);
        // The second search keeps the patient typed before: Enter in one box gathers the
        // conditions of all of them.
        QCOMPARE(f->entries().Filter(), QStringLiteral("Paziente like 'Bi*' and Data <= #31/03/2024 23.59.59#"));
        // Escape does two things here: it empties the date box and sends the focus back to the
        // patient box.
        QTest::keyClick(list().maskAData, Qt::Key_Escape);
        QVERIFY(list().maskAData->IsEmpty());
        QVERIFY(list().Edit2->hasFocus());
    }

    // After a day is picked the date boxes count for nothing until reset.
    void pickedDayWinsUntilReset()
    {
        list().maskDaData->SetText(QStringLiteral("01012024"));
        list().MonthCalendar1->setDate(QDate(2024, 12, 31));
        // The list filters on the calendar's click signal, which the test sends itself after
        // choosing the day.
        Q_EMIT list().MonthCalendar1->click();
        // A day runs from its midnight up to the next one, not included. Entry 4 at 23:00 is in,
        // entry 5 at 00:00 on 01/01/2025 is out, and the upper bound crosses into the new year.
        const QString lastDay = QStringLiteral("Data >= #31/12/2024# and Data <#01/01/2025#");
        QCOMPARE(f->entries().Filter(), lastDay);
        QCOMPARE(f->listedEntries(), QList<int>{4});

        // The type joins the picked day, while the to-date 31/01/2024, which would leave nothing,
        // is ignored as long as the pick holds.
        list().Edit3->setText(QStringLiteral("Prom"));
        list().maskAData->SetText(QStringLiteral("31012024"));
        list().BitBtn2->click();
        QCOMPARE(f->entries().Filter(), QStringLiteral("TipologiaCalendario like 'Prom*' and ") + lastDay);

        list().BitBtn3->click();
        QCOMPARE(f->entries().Filter(), QString());
        QCOMPARE(f->listedEntries(), (QList<int>{5, 4, 3, 2, 1}));
        QVERIFY(list().Edit3->text().isEmpty() && list().maskDaData->IsEmpty() && list().maskAData->IsEmpty());
        QCOMPARE(list().MonthCalendar1->Date(), QDate::currentDate());
        // The same kind of box that was ignored above counts again, which shows that the reset
        // forgot the picked day.
        list().maskDaData->SetText(QStringLiteral("01012025"));
        list().BitBtn2->click();
        QCOMPARE(f->entries().Filter(), QStringLiteral("Data >= #01/01/2025#"));
    }

    // As the main window shows it: the range's entries whatever their mark.
    void historyModeListsTheRangeAndSearchesIt()
    {
        ModalitaStorico = true;
        db::Dataset &set = f->entries();
        // The dataset is closed before its query text is exchanged and opened again on the new
        // one.
        set.Close();
        set.SQL().Clear();
        // The dates in this query have the month first, as 12/31/2023 shows, while the filters
        // built by the list have the day first. The query sets no condition on Conclusa or
        // Storico.
        set.SQL().Add(QStringLiteral("select * from Calendario where Data >= #1/1/2023# and Data <= #12/31/2023"
                                     " 23.59.59# order by Data desc"));
        set.Open();
        list().BitBtn3->click();
        QCOMPARE(f->listedEntries(), QList<int>{6});
        // Entry 6 is on 10/06/2023. A range ending on the 9th must miss it and one ending on the
        // 10th must list it, so the search works inside the history query too.
        list().maskDaData->SetText(QStringLiteral("01062023"));
        list().maskAData->SetText(QStringLiteral("09062023"));
        list().BitBtn2->click();
        QCOMPARE(f->listedEntries(), QList<int>{});
        list().maskAData->SetText(QStringLiteral("10062023"));
        list().BitBtn2->click();
        QCOMPARE(f->listedEntries(), QList<int>{6});
    }

    // --- new entries ------------------------------------------------------

    void newEntryThenAnnullaLeavesNoRow()
    {
        list().MonthCalendar1->setDate(QDate(2024, 5, 10));
        // Counting starts before the form opens, so that a row inserted at once and deleted by
        // Annulla would be noticed, which a count of the entries alone could not show.
        countWrites();
        bool annullaShown = false;
        bool modified = false;
        QString day;
        QVERIFY(onNewEntry([&] {
            annullaShown = entry().spdAnnulla->isVisible();
            modified = entry().Modified();
            day = entry().DBEdit1->text();
            PatientsFixture::typeInto(entry().DBEdit3, QStringLiteral("da non tenere"));
            entry().spdAnnulla->click();
        }));
        QVERIFY(annullaShown);
        // A new entry counts as modified from the moment it opens, before anything is typed.
        QVERIFY(modified);
        QCOMPARE(day, QStringLiteral("10/05/2024"));
        QVERIFY(!entry().isVisible());
        // Asks whether the button would show if the form were open; on the closed form isVisible
        // would be false in any case.
        QVERIFY(!entry().spdAnnulla->isVisibleTo(&entry()));
        QCOMPARE(writes(), 0);
        QCOMPARE(f->storedEntries(), 6);
        QCOMPARE(f->entries().RecordCount(), 5);
        QVERIFY(f->shownMessages().isEmpty());
    }

    void newEntryThenIndietroIsStored_data()
    {
        QTest::addColumn<bool>("history");
        QTest::newRow("current calendar") << false;
        QTest::newRow("history view") << true;
    }
    void newEntryThenIndietroIsStored()
    {
        QFETCH(bool, history);
        ModalitaStorico = history;
        // Makes Promemoria the type a new entry starts with. The row bypasses the dataset, so
        // Requery must follow before the form is opened.
        f->exec(QStringLiteral("insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values"
                               " ('Calendario', 'TipologiaCalendario', 't', 'Promemoria')"));
        form_DB->TablePersonalizzazioni.Requery();
        // The search for Ro stays active during the insert, though the new entry has no patient
        // and does not match it; it must be stored all the same.
        list().Edit2->setText(QStringLiteral("Ro"));
        list().BitBtn2->click();
        list().MonthCalendar1->setDate(QDate(2024, 5, 10));
        QVERIFY(onNewEntry([&] {
            PatientsFixture::typeInto(entry().DBEdit3, QStringLiteral("ritirare esiti"));
            entry().spdIndietro->click();
        }));
        QVERIFY(f->shownMessages().isEmpty());
        QVERIFY(!entry().isVisible());
        // In SQL a null part makes the whole joined text null, so this one comparison also proves
        // that the four columns are filled. Only Storico differs between the two runs: 1 in
        // history mode, 0 otherwise; Conclusa is 0 in both.
        QCOMPARE(stored(QStringLiteral("select Data || '|' || Conclusa || '|' || Storico || '|' || TipologiaCalendario"
                                       " from Calendario where Note = 'ritirare esiti'")),
                 QStringLiteral("2024-05-10 00:00:00|0|%1|Promemoria").arg(history ? 1 : 0));
        QCOMPARE(f->storedEntries(), 7);
    }

    void newEntryWithoutADayIsRefused()
    {
        QVERIFY(onNewEntry([&] {
            entry().DBEdit1->setFocus();
            entry().DBEdit1->clear();
            // Without a day Indietro is refused: the form stays open with the focus back on the
            // empty box, and Annulla is the way out.
            entry().spdIndietro->click();
            QVERIFY(entry().isVisible());
            QVERIFY(entry().DBEdit1->hasFocus());
            entry().spdAnnulla->click();
        }));
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di errore: Attenzione manca la Data"});
        QCOMPARE(f->storedEntries(), 6);
    }

    void impossibleDatesAreRefusedBeforeAnythingIsStored_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        // The text has the right form but names no real day. The message starts with the name of
        // the field, which tells the two boxes apart.
        QTest::newRow("day") << "DBEdit1" << "Data: 31/02/2024 non è una data valida: scrivere la data come gg/mm/aaaa.";
        QTest::newRow("reminder") << "DBEdit2"
                                  << "Data avviso: 31/02/2024 non è una data valida: scrivere la data come gg/mm/aaaa.";
    }
    void impossibleDatesAreRefusedBeforeAnythingIsStored()
    {
        QFETCH(QString, box);
        QFETCH(QString, message);
        countWrites();
        bool stayed = false;
        QStringList shown;
        QVERIFY(onEntry(1, [&] {
            auto *edit = entry().findChild<ui::DBEdit *>(box);
            edit->setFocus();
            edit->clear();
            PatientsFixture::typeInto(edit, QStringLiteral("31/02/2024"));
            entry().spdIndietro->click();
            // Read while the form is still up, because visibility and focus say nothing about the
            // refusal once it has closed.
            stayed = entry().isVisible() && edit->hasFocus();
            shown = f->shownMessages();
        }));
        QVERIFY(stayed);
        QCOMPARE(shown, QStringList{QStringLiteral("Messaggio di errore: ") + message});
        QCOMPARE(writes(), 0);
    }

    // --- the entry form ---------------------------------------------------

    void avantiThenIndietroUntouchedSavesNothing()
    {
        countWrites();
        QString shownType;
        QVERIFY(onEntry(2, [&] {
            shownType = entry().DBLookupComboBox4->currentText();
            entry().DBEdit3->setFocus();
            // Entering a box and clicking in it is no change; if it marked the entry as modified,
            // Indietro would write and the count below would not be 0.
            QTest::mouseClick(entry().DBEdit3, Qt::LeftButton);
            entry().spdIndietro->click();
        }));
        QCOMPARE(shownType, QStringLiteral("Visita d'urgenza"));
        QVERIFY(!entry().isVisible());
        QCOMPARE(writes(), 0);
        QCOMPARE(f->entries().FieldByName(QStringLiteral("Id"))->AsInteger(), 2); // the list kept its place
    }

    void patientChoiceCopiesTheDocumentName()
    {
        QVERIFY(onEntry(4, [&] {
            // The lookup shows name and fiscal code, but only the name goes into Paziente, next to
            // the key 4 in Paziente_ID.
            PatientsFixture::chooseInLookup(entry().DBLookupComboBox1, QStringLiteral("Romano Mario - RMNMRA70C10F205X"));
            QVERIFY(entry().Modified());
            entry().spdIndietro->click();
        }));
        QCOMPARE(stored(QStringLiteral("select Paziente_ID || '|' || Paziente from Calendario where Id = 4")),
                 QStringLiteral("4|Romano Mario"));
        // The name is checked in the list's dataset too, since a correct table alone would not
        // prove that the list shows it.
        f->locateEntry(4);
        QCOMPARE(f->entries().FieldByName(QStringLiteral("Paziente"))->AsString(), QStringLiteral("Romano Mario"));
    }

    void backspaceClearsThePatientsKeyAndName()
    {
        QVERIFY(onEntry(1, [&] {
            entry().DBLookupComboBox1->setFocus();
            QTest::keyClick(entry().DBLookupComboBox1, Qt::Key_Backspace);
            QVERIFY(entry().Modified());
            entry().spdIndietro->click();
        }));
        // The null test is left to SQL, because a value fetched as text would not tell null from
        // an empty string.
        QCOMPARE(stored(QStringLiteral("select count(*) from Calendario where Id = 1 and Paziente_ID is null"
                                       " and Paziente is null")),
                 QStringLiteral("1"));
    }

    // Enter and the arrows stay in the two lookups; the boxes move on.
    void lookupsKeepTheirKeysWhileTheBoxesMoveOn()
    {
        QStringList focused;
        QVERIFY(onEntry(1, [&] {
            entry().DBEdit1->setFocus();
            QTest::keyClick(entry().DBEdit1, Qt::Key_Return);
            // Sent to whichever control Enter moved to, so the two keys form one chain that must
            // end on DBLookupComboBox4.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            focused.append(QApplication::focusWidget()->objectName());
            // For each lookup the focus is noted after Enter and Up; it must still be on the
            // lookup itself.
            for (ui::DBLookupComboBox *box : {entry().DBLookupComboBox4, entry().DBLookupComboBox1}) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Return);
                QTest::keyClick(box, Qt::Key_Up);
                focused.append(QApplication::focusWidget()->objectName());
            }
            entry().reject();
        }));
        QCOMPARE(focused, (QStringList{"DBLookupComboBox4", "DBLookupComboBox4", "DBLookupComboBox1"}));
    }

    void reminderCheck_data()
    {
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<bool>("refused");
        // Entry 1 is on 05/03/2024. Only a reminder on a later day is refused; one on the day
        // itself or before it passes.
        QTest::newRow("after the appointment") << "06/03/2024" << true;
        QTest::newRow("same day") << "05/03/2024" << false;
        QTest::newRow("before") << "01/03/2024" << false;
    }
    // A refused reminder is never stored: the form waits for a good one.
    void reminderCheck()
    {
        QFETCH(QString, reminder);
        QFETCH(bool, refused);
        countWrites();
        bool stillOpen = false;
        bool focusOnReminder = false;
        QVERIFY(onEntry(1, [&] {
            PatientsFixture::typeInto(entry().DBEdit2, reminder);
            entry().spdIndietro->click();
            stillOpen = entry().isVisible();
            focusOnReminder = entry().DBEdit2->hasFocus();
            // An accepted reminder has closed the form, so the steps for correcting it apply to
            // the refused case only.
            if (!stillOpen)
                return;
            // Checked between the two attempts: the refused date must not have reached the table
            // even for a moment.
            QCOMPARE(writes(), 0);
            entry().DBEdit2->selectAll();
            QTest::keyClick(entry().DBEdit2, Qt::Key_Delete);
            entry().spdIndietro->click(); // an empty reminder passes
            QVERIFY(!entry().isVisible());
        }));
        QCOMPARE(stillOpen, refused);
        // One message in the refused case, although Indietro was clicked twice: the second time
        // the box was empty and nothing was said.
        QCOMPARE(f->shownMessages(),
                 refused ? QStringList{"Messaggio di errore: Attenzione la Data di avviso è successiva alla data "
                                       "dell'impegno"}
                         : QStringList{});
        if (refused)
            QVERIFY(focusOnReminder);
        // An accepted date is stored with midnight as its time, so 01/03/2024 becomes 2024-03-01
        // 00:00:00. The refused run ends with an emptied box, which reads back as an empty text.
        const QString expected = refused ? QString() : QDate::fromString(reminder, QStringLiteral("dd/MM/yyyy"))
                                                           .toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        QCOMPARE(stored(QStringLiteral("select DataAvviso from Calendario where Id = 1")), expected);
    }

    void typeAndPatientCardsOpenOnTheEntrysOwn()
    {
        QString type, surname;
        QVERIFY(onEntry(2, [&] {
            // The card opens on top of the entry form, one whileShown inside the other. The
            // current record is read while the card is up, and the apostrophe in the type must not
            // upset the search for it.
            PatientsFixture::whileShown(frmTipologiaCalendario, [&] { entry().SpeedButton8->click(); },
                                        [&] { type = f->types().FieldByName(QStringLiteral("Descrizione"))->AsString(); });
            PatientsFixture::whileShown(frmPazientiDettaglio, [&] { entry().SpeedButton3->click(); },
                                        [&] { surname = f->patients().current("Cognome"); });
        }));
        QCOMPARE(type, QStringLiteral("Visita d'urgenza"));
        QCOMPARE(surname, QStringLiteral("Bianchi"));
        QVERIFY(f->shownMessages().isEmpty());
    }

    void typeOrPatientNoLongerThereOpensNothing()
    {
        // Removes the type and the patient that entry 3 refers to, behind the datasets; both are
        // read again so that they no longer hold them.
        f->exec(QStringLiteral("delete from TipologiaCalendario where Descrizione = 'Controllo';"
                               "delete from Pazienti where Id = 3"));
        f->types().Requery();
        f->patients().patients().Requery();
        // Both start as true, so the checks below fail if the clicks are not reached.
        bool typeOpened = true, cardOpened = true;
        QVERIFY(onEntry(3, [&] {
            typeOpened = PatientsFixture::whileShown(frmTipologiaCalendario, [&] { entry().SpeedButton8->click(); },
                                                     [] {});
            cardOpened = PatientsFixture::whileShown(frmPazientiDettaglio, [&] { entry().SpeedButton3->click(); },
                                                     [] {});
        }));
        QVERIFY(!typeOpened);
        QVERIFY(!cardOpened);
        QCOMPARE(f->shownMessages(),
                 (QStringList{"Messaggio di errore: Attenzione la tipologia \"Controllo\" non è più presente in archivio.",
                              "Messaggio di errore: Attenzione il paziente dell'impegno non è più presente in "
                              "archivio."}));
    }

    void entryWithoutTypeOrPatientOpensNothingAndSaysNothing()
    {
        // An entry that names no type or patient is a different case from one whose type or
        // patient is gone: nothing opens, and there is no message either.
        bool opened = true;
        QVERIFY(onEntry(4, [&] {
            opened = PatientsFixture::whileShown(frmPazientiDettaglio, [&] { entry().SpeedButton3->click(); }, [] {});
        }));
        QVERIFY(!opened);
        QVERIFY(onEntry(5, [&] {
            opened = PatientsFixture::whileShown(frmTipologiaCalendario, [&] { entry().SpeedButton8->click(); }, [] {});
        }));
        QVERIFY(!opened);
        QVERIFY(f->shownMessages().isEmpty());
    }

    // --- delete -----------------------------------------------------------

    void deleteAsksFirst()
    {
        f->locateEntry(2);
        // The first click is answered No and must leave all 6 rows; the second, answered Yes,
        // removes the entry.
        f->script().answer(MessageAnswer::No);
        list().spdElimina->click();
        QCOMPARE(f->storedEntries(), 6);
        f->script().answer(MessageAnswer::Yes);
        list().spdElimina->click();
        QCOMPARE(stored(QStringLiteral("select count(*) from Calendario where Id = 2")), QStringLiteral("0"));
        QCOMPARE(f->shownMessages(),
                 (QStringList(2, QStringLiteral("Messaggio di avviso: Sei sicuro di voler eliminare la data del "
                                                "Calendario ??"))));
    }

    // --- export -----------------------------------------------------------

    void exportWritesTheListedEntries()
    {
        list().Edit3->setText(QStringLiteral("Controllo"));
        list().BitBtn2->click();
        // Puts the list on the second of the two entries. The export goes through both and must
        // return here, which the check on the Id at the end confirms.
        f->locateEntry(1);
        const QString path = exportTo(filePath(QStringLiteral("agenda")));

        const ui::ShownDialog dialog = f->script().dialogs().last();
        QCOMPARE(dialog.kind, ui::DialogKind::Save);
        QCOMPARE(dialog.options.filter, QStringLiteral("Files Ical|*.ics"));
        QCOMPARE(dialog.options.fileName, QStringLiteral("Calendario.ics"));
        // CREATED is expected as midnight of the current day and not as the time of the export, so
        // it can be worked out here.
        const QString created = QStringLiteral("CREATED:") + FormatICalDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)))
                                + QLatin1Char('\n');
        // Times are written in UTC: midnight on 05/07/2024 is two hours behind at 22:00 on the
        // 4th, midnight on 05/03/2024 only one hour at 23:00. Start and end are equal, and the UID
        // ends in the entry's Id.
        const QString expected =
            Opening + QStringLiteral("BEGIN:VEVENT\n") + created
            + QStringLiteral("DTEND:20240704T220000Z\nDTSTAMP:<ora>\nDTSTART:20240704T220000Z\n"
                             "SUMMARY;LANGUAGE=it-IT:D'Amico Marta - Controllo / \nUID:tolvanerac3\n")
            + FixedLines + QStringLiteral("END:VEVENT\nBEGIN:VEVENT\n") + created
            + QStringLiteral("DTEND:20240304T230000Z\nDTSTAMP:<ora>\nDTSTART:20240304T230000Z\n"
                             "SUMMARY;LANGUAGE=it-IT:Rossi Anna - Controllo / digiuno\nUID:tolvanerac1\n")
            + FixedLines + QStringLiteral("END:VEVENT\n") + Closing;
        QCOMPARE(fileText(path + QStringLiteral(".ics")), expected);
        QCOMPARE(f->entries().FieldByName(QStringLiteral("Id"))->AsInteger(), 1);
        QVERIFY(f->shownMessages().isEmpty());
    }

    void exportOfAnEmptyList()
    {
        list().Edit2->setText(QStringLiteral("Nessuno"));
        list().BitBtn2->click();
        const QString path = exportTo(filePath(QStringLiteral("vuoto.ics")));
        // With nothing listed a file is still written, holding a calendar without events.
        QCOMPARE(fileText(path), Opening + Closing);
    }

    void exportFileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "nome" << "nome.ics";
        // The extension is added only when the name has none; another one, such as .txt, is kept.
        QTest::newRow("another extension kept") << "nome.txt" << "nome.txt";
        // Only the last part of the path is searched for a dot, so cartella.d does not pass for an
        // extension of nome.
        QTest::newRow("a dot in the folder is no extension") << "cartella.d/nome" << "cartella.d/nome.ics";
    }
    void exportFileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        // The export does not create folders, so the one in the third row must be there
        // beforehand.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("cartella.d")));
        exportTo(filePath(chosen));
        QVERIFY2(QFile::exists(filePath(written)), qPrintable(written));
    }

    void cancelledExportWritesNothing()
    {
        f->script().cancelDialog();
        list().SpeedButton4->click();
        // The dialog was shown and cancelled; without this check an empty folder could also mean
        // that the button did nothing.
        QCOMPARE(f->script().dialogs().size(), 1);
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    }

    void exportToAFolderThatIsNotThereSaysSo()
    {
        exportTo(filePath(QStringLiteral("manca/agenda.ics")));
        QCOMPARE(f->shownMessages().size(), 1);
        // Only the beginning is compared, because the rest of the message depends on the test's
        // temporary folder.
        QVERIFY(f->shownMessages().first().startsWith(QStringLiteral("Messaggio di errore: Attenzione impossibile "
                                                                     "scrivere il file ")));
    }

    // What a calendar program reads back: every event on its own day in
    // Italy, winter and summer, and every summary whole.
    void exportReadsBackInAnotherCalendarReader()
    {
        // Semicolon, comma, backslash and line break have a meaning of their own in iCalendar text
        // and must come back as plain characters, as must an END:VCALENDAR inside a note. Doubled
        // apostrophes are SQL quoting, and char(10) puts a real line break into the note.
        f->exec(QStringLiteral(
            "update Calendario set Paziente = 'Nicolò Bianchi', Note = 'digiuno; portare referti, esami' || char(10)"
            " || 'e l''impegnativa' where Id = 1;"
            "update Calendario set Note = 'città: Forlì\\Cesena, Via dell''Orto; 2° piano END:VCALENDAR 😀' where Id = 3;"
            "update Calendario set Paziente = 'Lucà Bianchi', TipologiaCalendario = 'Visita; urgente' where Id = 2;"
            // The hour the change to summer time skips, the one the change
            // back makes twice, and dates no calendar can hold.
            "insert into Calendario (Id, Data, TipologiaCalendario, Note, Conclusa, Paziente, Storico) values"
            " (7, '2024-03-31 02:30:00', 'Controllo', 'ora legale', 0, 'Verdi Ugo', 0),"
            " (8, '2024-10-27 02:30:00', 'Controllo', 'ora solare', 0, 'Verdi Ugo', 0),"
            " (9, '0024-03-15 10:00:00', 'Controllo', null, 0, 'Anno Sbagliato', 0),"
            " (10, 'domani', 'Controllo', null, 0, 'Data Testo', 0),"
            " (11, null, 'Controllo', null, 0, 'Senza Data', 0)"));
        f->entries().Requery();
        const QString path = exportTo(filePath(QStringLiteral("andata-e-ritorno.ics")));
        QVERIFY(fileText(path).toUtf8().contains("Nicol\xc3\xb2")); // UTF-8 on disk
        // A line break inside a note must not reach the file as a bare LF, where it would cut the
        // line.
        QVERIFY(!fileText(path).contains(QStringLiteral("<LF>")));
        const QStringList messages = f->shownMessages();
        // Entries 9, 10 and 11 are reported together in one message and not one by one.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("Messaggio di avviso: Queste voci del calendario non hanno "
                                                            "una data valida e non sono state esportate:")),
                 qPrintable(messages.first()));
        // The message quotes what is stored: the year 24 as 0024, a text that is no date as it
        // stands, and a null as having no date.
        for (const char *left : {"Anno Sbagliato, data \"15/03/0024 10:00\"", "Data Testo, data \"domani\"",
                                 "Senza Data, senza data"})
            QVERIFY2(messages.first().contains(QString::fromUtf8(left)), left);

        QProcess reader;
        // The script is passed with -c, so the path after it arrives as its first argument.
        reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(ReadBack), path});
        QVERIFY(reader.waitForFinished(30000));
        // A file the reader cannot parse ends the script with an error code; its error text then
        // becomes the failure message.
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray events = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();

        QStringList read;
        for (const QJsonValue &event : events) {
            const QJsonObject o = event.toObject();
            read.append(o[QStringLiteral("start")].toString() + QStringLiteral(" | ") + o[QStringLiteral("end")].toString()
                        + QStringLiteral(" | ") + o[QStringLiteral("summary")].toString() + QStringLiteral(" | ")
                        + o[QStringLiteral("uid")].toString());
        }
        // Entry 7 comes back at 03:30, since 02:30 does not exist on the night the clocks go
        // forward. Entry 8 keeps 02:30, an hour that occurs twice. Of 11 stored rows 7 remain:
        // entry 6 is history and three have no valid date.
        const QStringList expected = {
            QStringLiteral("01/01/2025 00:00 | 01/01/2025 00:00 | Rossi Anna -  | tolvanerac5"),
            QStringLiteral("31/12/2024 23:00 | 31/12/2024 23:00 |  - Promemoria / ordinare reagenti | tolvanerac4"),
            QStringLiteral("27/10/2024 02:30 | 27/10/2024 02:30 | Verdi Ugo - Controllo / ora solare | tolvanerac8"),
            QStringLiteral("05/07/2024 00:00 | 05/07/2024 00:00 | D'Amico Marta - Controllo / città: Forlì\\Cesena, "
                           "Via dell'Orto; 2° piano END:VCALENDAR 😀 | tolvanerac3"),
            QStringLiteral("31/03/2024 03:30 | 31/03/2024 03:30 | Verdi Ugo - Controllo / ora legale | tolvanerac7"),
            QStringLiteral("20/03/2024 10:30 | 20/03/2024 10:30 | Lucà Bianchi - Visita; urgente / portare referti"
                           " | tolvanerac2"),
            QStringLiteral("05/03/2024 00:00 | 05/03/2024 00:00 | Nicolò Bianchi - Controllo / digiuno; portare "
                           "referti, esami\ne l'impegnativa | tolvanerac1"),
        };
        QCOMPARE(read, expected);
    }

    // --- print ------------------------------------------------------------

    // The main window's calendar print, as the report printer prints it.
    void calendarPrintShowsTheEntries()
    {
        const ProgramFolderFixture &program = f->patients().program();
        program.installStandInPrinter();
        // Gives the report printer the path of the test's database, which is the one it has to
        // print from.
        program.write(QStringLiteral("percorso.txt"), f->patients().databasePath().toUtf8() + "\r\n");
        copyShippedTemplates(program.folder());
        f->exec(QStringLiteral("update Calendario set Note = 'città: portare l''impegnativa' where Id = 2"));
        TipoStampa = StampaCalendario;
        form_DB->Button2Click();
        const QString pdf = program.file(QStringLiteral("calendario.pdf"));
        // Runs after Button2Click, so that these export settings are the ones the printer finds.
        // sqliteText turns the path and the workstation name into SQL literals.
        f->exec(QStringLiteral("update TempStampa set Esportazione = 1, TipoEsportazione = 3, FileEsportazione = %1,"
                               " Filtro = 0, Setup = 0, NomeComputer = %2")
                    .arg(sqliteText(pdf), sqliteText(sys::WorkstationName())));
        QCOMPARE(runStampa(program.folder()), 0);

        const QString text = pdfText(pdf);
        // Checked first, so that a missing PDF is reported as such and not as a missing word.
        QVERIFY2(!text.isEmpty(), "no PDF written");
        // The last text is the note of entry 6: the print covers the history entry as well, which
        // the current list leaves out.
        for (const char *printed : {"Calendario degli appuntamenti", "05/03/2024", "Controllo", "Rossi Anna",
                                    "20/03/2024 10:30", "Visita d'urgenza", "Bianchi Luca",
                                    "città: portare l'impegnativa", "ordinare reagenti", "anno scorso"})
            QVERIFY2(text.contains(QString::fromUtf8(printed)),
                     qPrintable(QString::fromUtf8(printed) + QStringLiteral(" missing in:\n") + text));
    }
};

QTEST_MAIN(TestGrigliaCalendario)
#include "tst_grigliacalendario.moc"
