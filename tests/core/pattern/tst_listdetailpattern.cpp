/*
 * Drives a list form and a detail form over one shared dataset through their buttons and signals,
 * then compares the forms, the recorded messages and the stored rows with what is expected. Before
 * a test the tables are refilled with the same four visits, a message script is set up, and an
 * Archive opens its datasets on the one connection and shows the list. Tests that need the detail
 * queue their work on it before the click that opens it. Values are read back both from the
 * dataset and by direct query, because a refused or pending edit makes the two differ.
 */
#include "TestDatabase.h"
#include "support/VisiteForms.h"

#include "core/pattern/SearchPanel.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using db::Dataset;
using ui::MessageAnswer;

namespace {

// The shared datasets and data sources a data module would hold, and the
// pair of forms over them.
struct Archive {
    // Order matters here: the data sources take the addresses of the datasets and the forms take
    // the data sources, so the datasets must be built first. Destruction runs backwards, so the
    // forms go before the data they point to.
    Dataset visits;
    Dataset categories;
    Dataset layouts;
    Dataset defaults;
    ui::DataSource visitsSource{&visits};
    ui::DataSource categoriesSource{&categories};
    TfrmGrigliaVisite list{&visitsSource, &categoriesSource, &layouts, &defaults};
    TfrmVisitaDettaglio detail{&visitsSource, &categoriesSource, &list};

    // The default member initialisers build both forms before this body runs, so the forms are
    // constructed over closed datasets and see the data once it is opened here.
    explicit Archive(db::Connection *connection)
        : visits(connection), categories(connection), layouts(connection), defaults(connection)
    {
        // The order by surname is what the tests count on: Bianchi, D'Amico, Romano, Rossi. The
        // cursor starts on Bianchi, and D'Amico is the row before Romano.
        open(visits, "select * from Visite order by Cognome");
        open(categories, "select * from PazientiCategoria order by Descrizione");
        open(layouts, "select * from griglie where NomeComputer = 'PC1'");
        open(defaults, "select * from Personalizzazioni order by NomeTabella, NomeCampo");
        // The detail takes the list in its constructor, so the list can be given the detail only
        // after both exist.
        list.setDetail(&detail);
    }
    static void open(Dataset &dataset, const char *sql)
    {
        // Add appends to the SQL text, so this is meant for a dataset that has none yet.
        dataset.SQL().Add(QLatin1String(sql));
        // Filtering is switched on while the filter text is still empty, so a later setFilter
        // narrows the rows without another step.
        dataset.setFiltered(true);
        dataset.Open();
    }
    // Reads the current record, so it tells where the cursor stands. While an edit is pending it
    // gives the typed value, not the stored one.
    QString surname() const { return visits.FieldByName(QStringLiteral("Cognome"))->AsString(); }
};

// When the detail did not open, both flags stay false, so a test that expects no detail must look
// at shown and not at closedByItself.
struct DetailRun {
    bool shown = false;
    bool closedByItself = false;
};

} // namespace

class TestListDetailPattern : public QObject {
    Q_OBJECT

private:
    // The database and the connection last for the whole run. The archive and the script are
    // replaced for each test, so the cursor, typed text and recorded messages do not carry over.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<Archive> m_archive;
    std::unique_ptr<ui::MessageService::Script> m_script;

    QString stored(const QString &sql) const { return m_db->scalar(sql); }
    int visitCount() const { return stored(QStringLiteral("select count(*) from Visite")).toInt(); }
    // Joining title and text lets one comparison check the number, order and wording of the boxes,
    // as in "Messaggio di errore: Attenzione manca il Cognome".
    QStringList shownMessages() const
    {
        QStringList texts;
        for (const ui::ShownMessage &message : m_script->messages())
            texts.append(message.title + QStringLiteral(": ") + message.text);
        return texts;
    }

    // Opens the detail through `open` and runs `inside` while it is shown;
    // a detail that did not close by itself is closed afterwards.
    DetailRun whileDetailShown(const std::function<void()> &open, const std::function<void()> &inside)
    {
        TfrmVisitaDettaglio &detail = m_archive->detail;
        DetailRun run;
        // Queued before open() is called: if opening blocks in the form's own event loop, code
        // placed after open() would run only once the form had closed. The lambda refers to locals
        // of this function, so it has to fire before the return.
        QTimer::singleShot(0, &detail, [&] {
            run.shown = detail.isVisible();
            if (!run.shown)
                return;
            // Qt reports keyboard focus only in the active window, and the tests both type into
            // controls and ask which one has the focus.
            detail.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&detail));
            inside();
            // Read straight after inside(), before the forced close below, so it tells whether the
            // test's own clicks closed the form.
            run.closedByItself = !detail.isVisible();
            // A form left open would keep a blocking open() from returning, so it is dismissed
            // here.
            if (!run.closedByItself)
                detail.reject();
        });
        open();
        QCoreApplication::processEvents(); // the check runs also when nothing opened
        return run;
    }
    void click(ui::SpeedButton *button) { button->click(); }
    // The keys go in at the cursor or over a selection; nothing is cleared first. A test that
    // replaces a value calls selectAll before this, otherwise the new text would be mixed with the
    // old.
    void typeInto(QWidget *control, const QString &text)
    {
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(control, text);
    }
    // Makes the database itself refuse a write, so the forms meet a real error carrying the given
    // reason. The trigger is named after the event, rifiuta_update for "update", and init() drops
    // it by that name, so event must be insert, update or delete. An empty condition refuses every
    // such statement. The reason stands between single quotes in the SQL, so it must contain no
    // apostrophe.
    void refuse(const char *event, const char *condition, const char *reason)
    {
        m_db->exec(QStringLiteral("create trigger rifiuta_%1 before %1 on Visite %2 begin select raise(abort, '%3'); end")
                       .arg(QLatin1String(event), QLatin1String(condition), QLatin1String(reason)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before any form exists, so the forms are built with the locale already in
        // place.
        ui::ItalianLocale::install();
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(QLatin1String(VisiteTables));
        m_connection = m_db->connect();
    }
    void init()
    {
        // The triggers are dropped first, since a rifiuta_delete left by the previous test would
        // refuse the deletes that follow. The fixed ids 1 to 4 let a test recognise a new visit by
        // Id > 4. Romano (3) has two dependent rows and Rossi (4) one, and the Personalizzazioni
        // row supplies the default Esito of a new visit.
        m_db->exec(QStringLiteral(
            "drop trigger if exists rifiuta_insert; drop trigger if exists rifiuta_update;"
            " drop trigger if exists rifiuta_delete;"
            " delete from Visite; delete from Visite_Righe; delete from PazientiCategoria; delete from griglie;"
            " delete from Personalizzazioni;"
            " insert into PazientiCategoria (ID, Descrizione) values (1, 'Adulti'), (2, 'Bambini');"
            " insert into Visite (Id, Cognome, Nome, Data, Categoria_ID) values"
            " (1, 'Bianchi', 'Luca', '2023-06-01 09:00:00', 1), (2, 'D''Amico', 'Anna', '2023-12-31 18:30:00', 2),"
            " (3, 'Romano', 'Marta', '2024-02-01 08:00:00', 2), (4, 'Rossi', 'Mario', '2024-01-15 10:00:00', 1);"
            " insert into Visite_Righe (Visita_ID, Descrizione) values (3, 'prelievo'), (3, 'ecografia'), (4, 'visita');"
            " insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values ('Visite', 'Esito', 't', 'Da fare')"));
        // Created before the forms and released after them in cleanup(), so a message raised while
        // they are built or destroyed still finds the script.
        m_script = std::make_unique<ui::MessageService::Script>();
        m_archive = std::make_unique<Archive>(m_connection.get());
        m_archive->list.show();
    }
    void cleanup()
    {
        m_archive.reset();
        m_script.reset();
        // This flag is global and outlives the archive, so it is put back even when a test stopped
        // halfway; otherwise a later deletion could skip its question.
        EliminaSenzaConferma = false;
    }
    void cleanupTestCase()
    {
        // The connection was opened on the database, so it is released first.
        m_connection.reset();
        m_db.reset();
    }

    // --- search -----------------------------------------------------------

    void searchFilterTexts_data()
    {
        // A category of 0 means no choice, as the stored keys are 1 and 2. The filter column is
        // the exact text expected, and rows is how many of the four visits it leaves.
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("rows");
        const QString none;
        // The apostrophe is doubled because the value stands inside a quoted literal; the asterisk
        // added at the end makes it a search by prefix.
        QTest::newRow("apostrophe doubled") << "D'Amico" << none << 0 << none << none
                                            << "Cognome like 'D''Amico*'" << 1;
        QTest::newRow("asterisk alone adds nothing") << "*" << none << 0 << none << none << "" << 4;
        // The blank is not trimmed away: it becomes a condition that no surname meets, hence 0
        // rows.
        QTest::newRow("a blank is searched for") << " " << none << 0 << none << none << "Cognome like ' *'" << 0;
        QTest::newRow("every box empty") << none << none << 0 << none << none << "" << 4;
        // Marta and Mario both match, and no "and" is left dangling in front of the single
        // condition.
        QTest::newRow("only the second box, no joiner") << none << "Ma" << 0 << none << none << "Nome like 'Ma*'" << 2;
        QTest::newRow("boxes in the form's order") << "Ro" << "Ma" << 0 << none << none
                                                   << "Cognome like 'Ro*' and Nome like 'Ma*'" << 2;
        // "R" alone would leave Romano and Rossi; category 2 leaves Romano.
        QTest::newRow("lookup after the text boxes") << "R" << none << 2 << none << none
                                                     << "Cognome like 'R*' and Categoria_ID = 2" << 1;
        // D'Amico's visit is at 18:30 on that day, so a bound at midnight would lose it. With
        // 23.59.59 both Bianchi and D'Amico remain.
        QTest::newRow("to-date takes the whole day") << none << none << 0 << none << "31/12/2023"
                                                     << "Data <= #31/12/2023 23.59.59#" << 2;
        // An unfinished date is skipped without a message, unlike a complete date that does not
        // exist, which is reported.
        QTest::newRow("partial from-date adds nothing") << none << none << 0 << "01/02/20" << none << "" << 4;
        // Rossi's visit of 15 January is the one inside; Romano's of 1 February falls after the
        // upper bound.
        QTest::newRow("both dates") << none << none << 0 << "01/01/2024" << "31/01/2024"
                                    << "Data >= #01/01/2024# and Data <= #31/01/2024 23.59.59#" << 1;
    }
    void searchFilterTexts()
    {
        QFETCH(QString, surname);
        QFETCH(QString, name);
        QFETCH(int, category);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, filter);
        QFETCH(int, rows);
        TfrmGrigliaVisite &list = m_archive->list;
        list.dataset().setFilter(QStringLiteral("Id = 1")); // what the caller left is replaced
        list.Edit1->setText(surname);
        list.Edit2->setText(name);
        list.DBLookupComboBox1->setKeyValue(category);
        list.MaskEdit1->SetText(from);
        list.MaskEdit2->SetText(to);

        list.Filtra->click();

        QCOMPARE(list.dataset().Filter(), filter);
        // Filtering stays on even in the rows that expect an empty filter text, so the next search
        // takes effect at once.
        QVERIFY(list.dataset().Filtered());
        QCOMPARE(list.dataset().RecordCount(), rows);
        QVERIFY(m_script->messages().isEmpty());
    }

    // Typing alone must leave the filter empty. Return then does two things at once: it runs the
    // search and passes the focus to the next box. The colours follow the focus, aqua for the box
    // entered and white for the one left.
    void enterInASearchBoxMovesOnThenSearches()
    {
        TfrmGrigliaVisite &list = m_archive->list;
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        typeInto(list.Edit1, QStringLiteral("Ro"));
        QCOMPARE(list.dataset().Filter(), QString());
        QTest::keyClick(list.Edit1, Qt::Key_Return);
        QCOMPARE(list.dataset().Filter(), QStringLiteral("Cognome like 'Ro*'"));
        QVERIFY(list.Edit2->hasFocus());
        QCOMPARE(ui::controlColor(list.Edit2), ui::clAqua);
        QCOMPARE(ui::controlColor(list.Edit1), ui::clWhite);
    }

    void pickedDayWinsOverTheDateBoxesUntilReset()
    {
        TfrmGrigliaVisite &list = m_archive->list;
        QCOMPARE(list.MonthCalendar1->Date(), QDate::currentDate());
        // A from-date is already filled in, so the day filter expected below shows that the picked
        // day replaces the date boxes and is not added to them.
        list.MaskEdit1->SetText(QStringLiteral("01/01/2023"));
        list.MonthCalendar1->setDate(QDate(2023, 12, 31));
        // The signal carries no date, so the date has to be set on the calendar before it is
        // emitted.
        Q_EMIT list.MonthCalendar1->click();

        // The day is a range open at its end, from 31/12/2023 up to but not including 01/01/2024,
        // so the visit at 18:30 is found. The date is the last of the year, so the next day also
        // changes month and year.
        const QString dayFilter = QStringLiteral("Data >= #31/12/2023# and Data <#01/01/2024#");
        QCOMPARE(list.dataset().Filter(), dayFilter);
        QCOMPARE(m_archive->surname(), QStringLiteral("D'Amico"));
        // Even an explicit search with a new to-date keeps the picked day.
        list.MaskEdit2->SetText(QStringLiteral("31/01/2024"));
        list.Filtra->click();
        QCOMPARE(list.dataset().Filter(), dayFilter);

        // Gives the reset a text box to clear, besides the from-date still standing in MaskEdit1.
        list.Edit1->setText(QStringLiteral("Ro"));
        list.BitBtn3->click();
        QCOMPARE(list.dataset().Filter(), QString());
        QCOMPARE(list.dataset().RecordCount(), 4);
        QVERIFY(list.Edit1->text().isEmpty());
        QVERIFY(list.MaskEdit1->IsEmpty());
        QCOMPARE(list.MonthCalendar1->Date(), QDate::currentDate());
        QVERIFY(!list.search()->dayFilter());
        // A date box counts again, which shows that the reset dropped the picked day itself and
        // not merely the filter made from it.
        list.MaskEdit2->SetText(QStringLiteral("31/12/2023"));
        list.Filtra->click();
        QCOMPARE(list.dataset().Filter(), QStringLiteral("Data <= #31/12/2023 23.59.59#"));
    }

    // Such a date never reaches the filter; the other boxes still search.
    void dateThatDoesNotExistIsReportedAndAddsNoCondition()
    {
        TfrmGrigliaVisite &list = m_archive->list;
        list.MaskEdit1->SetText(QStringLiteral("31/02/2024"));
        list.Filtra->click();
        QCOMPARE(m_script->messages().size(), 1);
        QCOMPARE(m_script->messages().first().text,
                 QStringLiteral("Attenzione la data 31/02/2024 non esiste: la ricerca non ne tiene conto."));
        QCOMPARE(list.dataset().Filter(), QString());
        QCOMPARE(list.dataset().RecordCount(), 4);

        list.Edit1->setText(QStringLiteral("Ro"));
        // The bad from-date is emptied before the search, so this search has one wrong date and
        // adds one message, from 1 to 2.
        list.MaskEdit2->SetText(QStringLiteral("00/13/2024"));
        list.MaskEdit1->SetText(QString());
        list.Filtra->click();
        QCOMPARE(m_script->messages().size(), 2);
        QCOMPARE(list.dataset().Filter(), QStringLiteral("Cognome like 'Ro*'"));

        // A year is four digits: 0024 is no year.
        list.MaskEdit2->SetText(QString());
        // Edit1 still holds "Ro", so the surname condition must survive while the date adds
        // nothing.
        list.MaskEdit1->SetText(QStringLiteral("15/03/0024"));
        list.Filtra->click();
        QCOMPARE(m_script->messages().size(), 3);
        QCOMPARE(m_script->messages().last().text,
                 QStringLiteral("Attenzione la data 15/03/0024 non esiste: la ricerca non ne tiene conto."));
        QCOMPARE(list.dataset().Filter(), QStringLiteral("Cognome like 'Ro*'"));
    }

    // --- sort -------------------------------------------------------------

    void titleClickTogglesTheSort_data()
    {
        QTest::addColumn<QList<int>>("clicks"); // grid columns: Cognome, Nome, Data
        QTest::addColumn<QStringList>("sorts");
        QTest::newRow("same title three times") << QList<int>{0, 0, 0}
                                                << QStringList{"Cognome ASC", "Cognome DESC", "Cognome ASC"};
        // The direction flips from the last sort whatever its column was: after "Cognome ASC" the
        // first click on Nome gives DESC, not a fresh ascending sort.
        QTest::newRow("another column after an ascending sort") << QList<int>{0, 1}
                                                                << QStringList{"Cognome ASC", "Nome DESC"};
    }
    void titleClickTogglesTheSort()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, sorts);
        QHeaderView *titles = m_archive->list.DBGrid1->horizontalHeader();
        QStringList seen;
        for (int column : clicks) {
            // The header's signal is emitted directly, so the result depends on the column number
            // and not on widths or mouse positions.
            Q_EMIT titles->sectionClicked(column);
            seen.append(m_archive->visits.Sort());
        }
        QCOMPARE(seen, sorts);
        // Checks that the rows really moved, not just the sort text. Marta is the last of the four
        // first names, so "Nome DESC" puts Romano on top, while "Cognome ASC" puts Bianchi there.
        const int surname = m_archive->visits.FieldByName(QStringLiteral("Cognome"))->Index();
        QCOMPARE(m_archive->visits.valueAt(0, surname).toString(),
                 sorts.last() == QLatin1String("Nome DESC") ? QStringLiteral("Romano") : QStringLiteral("Bianchi"));
    }

    // --- deletion ---------------------------------------------------------

    void deleteAsksFirst_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<int>("visits");
        QTest::addColumn<QString>("current");
        QTest::newRow("No keeps the visit") << MessageAnswer::No << 4 << "Romano";
        // After the deletion the cursor goes to the row before the deleted one, so D'Amico is
        // current and not Rossi, who followed.
        QTest::newRow("Yes deletes it with its rows") << MessageAnswer::Yes << 3 << "D'Amico";
    }
    void deleteAsksFirst()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(int, visits);
        QFETCH(QString, current);
        m_archive->visits.Locate(QStringLiteral("Id"), 3);
        // The answer is queued before the click because the question is asked and answered while
        // the click is being handled.
        m_script->answer(answer);

        click(m_archive->list.spdElimina);

        QCOMPARE(shownMessages(), QStringList{"Messaggio di avviso: Sei sicuro di voler eliminare la visita ?"});
        QCOMPARE(m_script->messages().first().buttons, ui::MessageButtons::YesNo);
        QCOMPARE(m_script->messages().first().icon, ui::MessageIcon::None); // a plain Yes/No box
        QCOMPARE(m_script->messages().first().owner, &m_archive->list);
        QCOMPARE(visitCount(), visits);
        // A count of 4 visits stands for the "No" case, where both dependent rows must remain;
        // after "Yes" none may be left behind.
        QCOMPARE(stored(QStringLiteral("select count(*) from Visite_Righe where Visita_ID = 3")).toInt(),
                 visits == 4 ? 2 : 0);
        QCOMPARE(m_archive->surname(), current);
    }

    void deleteOnAnEmptyListAsksNothing()
    {
        // The list is empty by its filter while the table still holds four visits, so a deletion
        // that ignored the filter would show up in the count.
        m_archive->visits.setFilter(QStringLiteral("Cognome like 'Z*'"));
        click(m_archive->list.spdElimina);
        QVERIFY(m_script->messages().isEmpty());
        QCOMPARE(visitCount(), 4);
    }

    // The visit and its dependent rows must go together or not at all. The database refuses the
    // visit, so both rows of visit 3 must still be stored and the cursor must still be on Romano.
    void refusedDeleteKeepsTheDependentRows()
    {
        refuse("delete", "", "visita bloccata");
        m_archive->visits.Locate(QStringLiteral("Id"), 3);
        m_script->answer(MessageAnswer::Yes);

        click(m_archive->list.spdElimina);

        // The question comes first, then the error with the trigger's reason.
        QCOMPARE(m_script->messages().size(), 2);
        QVERIFY(m_script->messages().last().text.contains(QLatin1String("visita bloccata")));
        QCOMPARE(visitCount(), 4);
        QCOMPARE(stored(QStringLiteral("select count(*) from Visite_Righe where Visita_ID = 3")), QStringLiteral("2"));
        QCOMPARE(m_archive->visits.RecordCount(), 4);
        QCOMPARE(m_archive->surname(), QStringLiteral("Romano"));
        // The connection is shared by the archive's datasets, so a transaction left open would
        // take in their later writes as well.
        QVERIFY(!m_connection->inTransaction());
    }

    // --- insert protocol and detail ---------------------------------------

    void insertThenAnnullaLeavesNoVisit_data()
    {
        QTest::addColumn<bool>("throughList");
        QTest::newRow("direct") << false;
        QTest::newRow("through the list") << true;
    }
    void insertThenAnnullaLeavesNoVisit()
    {
        QFETCH(bool, throughList);
        TfrmVisitaDettaglio &detail = m_archive->detail;
        detail.setCancelThroughList(throughList);
        // What was typed is thrown away with the record, never written first.
        refuse("update", "when new.Cognome = 'Vietato'", "cognome non ammesso");
        // A new visit has no surname yet, so a search for "Ro" would hide it. The insert has to
        // clear the search before the detail can stand on the new record.
        m_archive->list.Edit1->setText(QStringLiteral("Ro"));
        m_archive->list.Filtra->click();
        m_archive->visits.Locate(QStringLiteral("Id"), 3);
        bool annullaShown = false;
        QString typed;

        const DetailRun run = whileDetailShown([&] { click(m_archive->list.spdInserisci); }, [&] {
            annullaShown = detail.spdAnnulla->isVisible();
            // A new record counts as modified before anything is typed. The empty surname on the
            // next line shows that the detail stands on the new record and not on Romano, where
            // the cursor was.
            QVERIFY(detail.Modified());
            QCOMPARE(detail.DBEdit1->text(), QString());
            typeInto(detail.DBEdit1, QStringLiteral("Vietato"));
            click(detail.spdAnnulla);
        });

        QVERIFY(run.shown);
        QVERIFY(run.closedByItself);
        QVERIFY(annullaShown);
        // isVisibleTo is asked because isVisible is false for any child of a closed form; this
        // tells whether the button would reappear at the next opening.
        QVERIFY(!detail.spdAnnulla->isVisibleTo(&detail));
        QVERIFY(m_script->messages().isEmpty()); // no question for the record just entered
        QCOMPARE(visitCount(), 4);
        // Four visits could also remain if the wrong one had been deleted, so the new ids are
        // checked separately.
        QCOMPARE(stored(QStringLiteral("select count(*) from Visite where Id > 4")),
                 QStringLiteral("0"));
        QVERIFY(m_archive->list.Edit1->text().isEmpty()); // the insert cleared the search
        QVERIFY(!detail.Modified());
        // The flag must not stay set once the cancel is over, or the next ordinary deletion would
        // ask nothing.
        QVERIFY(!EliminaSenzaConferma);
    }

    // The first "Indietro" fails the surname check: one message, the form stays open and the focus
    // goes to the box at fault. Once a surname is typed, the same button stores the record and
    // closes the form.
    void insertThenIndietroStopsOnTheCheckThenStores()
    {
        TfrmVisitaDettaglio &detail = m_archive->detail;
        bool stayedOnCheck = false;
        bool focusOnSurname = false;

        const DetailRun run = whileDetailShown([&] { click(m_archive->list.spdInserisci); }, [&] {
            click(detail.spdIndietro);
            stayedOnCheck = detail.isVisible() && detail.SaveFailed();
            // Read before typeInto, which sets the focus itself and would hide a missing move.
            focusOnSurname = detail.DBEdit1->hasFocus();
            typeInto(detail.DBEdit1, QStringLiteral("Neri"));
            click(detail.spdIndietro);
        });

        QVERIFY(run.closedByItself);
        QVERIFY(stayedOnCheck);
        QVERIFY(focusOnSurname);
        QCOMPARE(shownMessages(), QStringList{"Messaggio di errore: Attenzione manca il Cognome"});
        QCOMPARE(visitCount(), 5);
        // Nobody typed the Esito: it comes from the default in Personalizzazioni.
        QCOMPARE(stored(QStringLiteral("select Esito from Visite where Cognome = 'Neri'")), QStringLiteral("Da fare"));
        QCOMPARE(m_archive->surname(), QStringLiteral("Neri"));
        QVERIFY(!detail.Modified());
        QVERIFY(!detail.SaveFailed());
    }

    void refusedNewVisitOpensNoDetail()
    {
        refuse("insert", "", "archivio in sola lettura");
        m_archive->visits.Locate(QStringLiteral("Id"), 3);

        // The work for the open detail is empty because the insert is refused before there is
        // anything to show.
        const DetailRun run = whileDetailShown([&] { click(m_archive->list.spdInserisci); }, [] {});

        QVERIFY(!run.shown);
        QCOMPARE(m_script->messages().size(), 1);
        QVERIFY(m_script->messages().first().text.contains(QLatin1String("archivio in sola lettura")));
        // The failed insert must be dropped from the dataset too, so it is back in Browse with
        // four records and not waiting on a half-entered row.
        QCOMPARE(m_archive->visits.State(), db::DatasetState::Browse);
        QCOMPARE(m_archive->visits.RecordCount(), 4);
        QCOMPARE(visitCount(), 4);
    }

    // A list that cannot show the new record (its query leaves it out, as
    // a history view over past dates does) must not open the detail on the
    // record the cursor stayed on, whose "Annulla" would delete it.
    void newVisitTheListDoesNotShowOpensNoDetail()
    {
        Dataset &visits = m_archive->visits;
        visits.Close();
        // A new visit has no Data, so this query leaves it out even after it is stored.
        visits.SQL().setText(QStringLiteral("select * from Visite where Data is not null order by Cognome"));
        visits.Open();
        visits.Locate(QStringLiteral("Id"), 3);

        // "Annulla" is clicked only if the detail opens after all. It would then delete Romano,
        // and the count of ids up to 4 below would fall to 3.
        const DetailRun run = whileDetailShown([&] { click(m_archive->list.spdInserisci); },
                                               [&] { click(m_archive->detail.spdAnnulla); });

        QCOMPARE(stored(QStringLiteral("select count(*) from Visite where Id <= 4")), QStringLiteral("4"));
        QVERIFY(!run.shown);
        QCOMPARE(visitCount(), 5); // stored, with its defaults
        QCOMPARE(m_script->messages().size(), 1);
        QCOMPARE(visits.State(), db::DatasetState::Browse);
        QVERIFY(!m_archive->detail.spdAnnulla->isVisibleTo(&m_archive->detail));
    }

    void refusedSaveKeepsTheTypedValuesAndTheFormOpen()
    {
        refuse("update", "when new.Cognome = 'Vietato'", "cognome non ammesso");
        TfrmVisitaDettaglio &detail = m_archive->detail;
        m_archive->visits.Locate(QStringLiteral("Id"), 4);
        QString shownAfter;
        QString fieldAfter;
        bool saveFailed = false;
        // Two answers are needed, in the order of the boxes: Ok for the error, then No to closing
        // without saving.
        m_script->answer(MessageAnswer::Ok);
        m_script->answer(MessageAnswer::No); // keep the form open

        const DetailRun run = whileDetailShown([&] { click(m_archive->list.spdAvanti); }, [&] {
            detail.DBEdit1->selectAll();
            typeInto(detail.DBEdit1, QStringLiteral("Vietato"));
            typeInto(detail.DBEdit2, QStringLiteral("Ugo"));
            click(detail.spdIndietro);
            // All three values are read while the form is still open, because the helper dismisses
            // it as soon as this block ends.
            saveFailed = detail.SaveFailed();
            shownAfter = detail.DBEdit1->text();
            fieldAfter = m_archive->surname();
        });

        QVERIFY(!run.closedByItself);
        QVERIFY(saveFailed);
        QCOMPARE(m_script->messages().size(), 2);
        QCOMPARE(m_script->messages().first().title, QStringLiteral("Messaggio di errore"));
        QVERIFY(m_script->messages().first().text.contains(QLatin1String("cognome non ammesso")));
        QCOMPARE(shownMessages().last(), QStringLiteral("Messaggio di avviso: Impossibile salvare le modifiche. "
                                                        "Chiudere la scheda senza salvarle?"));
        QCOMPARE(m_script->messages().last().buttons, ui::MessageButtons::YesNo);
        QCOMPARE(shownAfter, QStringLiteral("Vietato"));
        QCOMPARE(fieldAfter, QStringLiteral("Vietato"));
        // The accepted first name "Ugo" must not be stored either: the refused update leaves the
        // whole record as it was.
        QCOMPARE(stored(QStringLiteral("select Cognome || ' ' || Nome from Visite where Id = 4")),
                 QStringLiteral("Rossi Mario"));

        // The next opening starts without the failure, so an unchanged
        // record closes again.
        m_archive->visits.Cancel();
        detail.setModified(false);
        const DetailRun again = whileDetailShown([&] { click(m_archive->list.spdAvanti); },
                                                 [&] { click(detail.spdIndietro); });
        QVERIFY(again.closedByItself);
    }

    // The way out of a detail opened with "Avanti", which has no "Annulla".
    void refusedSaveClosesWithoutSavingWhenTheUserAgrees()
    {
        // With no condition, every update of a visit is refused, whatever is typed.
        refuse("update", "", "archivio in sola lettura");
        TfrmVisitaDettaglio &detail = m_archive->detail;
        m_archive->visits.Locate(QStringLiteral("Id"), 4);
        m_script->answer(MessageAnswer::Ok);
        m_script->answer(MessageAnswer::Yes);

        const DetailRun run = whileDetailShown([&] { click(m_archive->list.spdAvanti); }, [&] {
            detail.DBEdit1->selectAll();
            typeInto(detail.DBEdit1, QStringLiteral("Verdi"));
            click(detail.spdIndietro);
        });

        QVERIFY(run.closedByItself);
        QCOMPARE(m_script->messages().size(), 2);
        QCOMPARE(m_script->messages().last().title, QStringLiteral("Messaggio di avviso"));
        QCOMPARE(stored(QStringLiteral("select Cognome from Visite where Id = 4")), QStringLiteral("Rossi"));
        // Agreeing to close must also cancel the edit, otherwise the dataset would keep "Verdi"
        // pending behind the closed form.
        QCOMPARE(m_archive->visits.State(), db::DatasetState::Browse);
        QCOMPARE(m_archive->surname(), QStringLiteral("Rossi")); // the typed value is gone
        QVERIFY(!detail.Modified());
        QVERIFY(!detail.SaveFailed());

        // Reopened, the record shows as stored and closes untouched.
        QString shownAgain;
        const DetailRun again = whileDetailShown([&] { click(m_archive->list.spdAvanti); }, [&] {
            shownAgain = detail.DBEdit1->text();
            click(detail.spdIndietro);
        });
        QVERIFY(again.closedByItself);
        QCOMPARE(shownAgain, QStringLiteral("Rossi"));
        // Still two messages: since the trigger refuses every update, a write attempted on the
        // second closing would have added another.
        QCOMPARE(m_script->messages().size(), 2);
    }

    // Another workstation saved the visit while this one had it open: a
    // save of the same field is refused with the reason and keeps what was
    // typed; a save of another field lands beside the other's.
    void saveOverAnotherWorkstationsChangeIsRefused()
    {
        TfrmVisitaDettaglio &detail = m_archive->detail;
        m_archive->visits.Locate(QStringLiteral("Id"), 4);
        // A second connection to the same database plays the other workstation.
        auto other = m_db->connect();
        m_script->answer(MessageAnswer::Ok);
        m_script->answer(MessageAnswer::No); // keep the form open
        QString shownAfter;
        const DetailRun run = whileDetailShown([&] { click(m_archive->list.spdAvanti); }, [&] {
            // The change is made after the detail has opened, so this side still holds "Rossi" as
            // the value it read while the table already has "Rossini".
            other->Execute(QStringLiteral("update Visite set Cognome = 'Rossini' where Id = 4"));
            detail.DBEdit1->selectAll();
            typeInto(detail.DBEdit1, QStringLiteral("Russo"));
            click(detail.spdIndietro);
            shownAfter = detail.DBEdit1->text();
        });
        QVERIFY(!run.closedByItself);
        QCOMPARE(m_script->messages().first().title, QStringLiteral("Messaggio di errore"));
        QVERIFY2(m_script->messages().first().text.contains(
                     QStringLiteral("Il record è stato modificato da un'altra postazione")),
                 qPrintable(m_script->messages().first().text));
        QCOMPARE(shownAfter, QStringLiteral("Russo"));
        QCOMPARE(stored(QStringLiteral("select Cognome from Visite where Id = 4")), QStringLiteral("Rossini"));

        // The refused edit is dropped and the rows are read again, so the second round starts from
        // "Rossini". The visit is then located anew, as the round depends on the cursor being on
        // it.
        m_archive->visits.Cancel();
        m_archive->visits.Requery();
        detail.setModified(false);
        QVERIFY(m_archive->visits.Locate(QStringLiteral("Id"), 4));
        // The two sides now change different fields, one Cognome and the other Nome, and both must
        // survive: "Rossetti Ugo". A save that wrote back the whole record would restore the old
        // surname.
        const DetailRun other2 = whileDetailShown([&] { click(m_archive->list.spdAvanti); }, [&] {
            other->Execute(QStringLiteral("update Visite set Cognome = 'Rossetti' where Id = 4"));
            detail.DBEdit2->selectAll();
            typeInto(detail.DBEdit2, QStringLiteral("Ugo"));
            click(detail.spdIndietro);
        });
        QVERIFY(other2.closedByItself);
        QCOMPARE(m_script->messages().size(), 2);
        QCOMPARE(stored(QStringLiteral("select Cognome || ' ' || Nome from Visite where Id = 4")),
                 QStringLiteral("Rossetti Ugo"));
    }

    void unchangedDetailClosesWithoutWriting()
    {
        // The trigger acts as a tripwire: a write of any kind to the visit would bring up a
        // message, so silence means that none was tried.
        refuse("update", "", "nessuna scrittura attesa");
        TfrmVisitaDettaglio &detail = m_archive->detail;
        const DetailRun run = whileDetailShown([&] { m_archive->list.DBGrid1->dblClick(); },
                                               [&] { click(detail.spdIndietro); });
        QVERIFY(run.closedByItself);
        QVERIFY(m_script->messages().isEmpty());
    }

    void avantiOnAnEmptyListOpensNothing()
    {
        m_archive->visits.setFilter(QStringLiteral("Cognome like 'Z*'"));
        const DetailRun run = whileDetailShown([&] { click(m_archive->list.spdAvanti); }, [] {});
        QVERIFY(!run.shown);
    }

    // Every change typed or chosen in a bound control marks the record.
    void changesInBoundControlsMarkModified_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("marks");
        QTest::newRow("typing in an edit") << "edit" << true;
        QTest::newRow("typing in a memo") << "memo" << true;
        QTest::newRow("ticking a check box") << "check" << true;
        QTest::newRow("choosing in a combo box") << "combo" << true;
        QTest::newRow("choosing in a lookup") << "lookup" << true;
        // A right click counts as a change even though no text is altered here, while a left click
        // or moving the focus does not.
        QTest::newRow("right click in an edit") << "right click" << true;
        QTest::newRow("left click in an edit") << "left click" << false;
        QTest::newRow("moving the focus") << "focus" << false;
    }
    void changesInBoundControlsMarkModified()
    {
        QFETCH(QString, change);
        QFETCH(bool, marks);
        TfrmVisitaDettaglio &detail = m_archive->detail;
        bool modified = false;

        whileDetailShown([&] { click(m_archive->list.spdAvanti); }, [&] {
            // The branch for "click" serves both mouse rows and tells them apart by the first
            // letter, "r" for the right button. For the combo box and the lookup the signal of a
            // choice is emitted directly, without opening the drop-down.
            if (change == QLatin1String("edit"))
                typeInto(detail.DBEdit2, QStringLiteral("x"));
            else if (change == QLatin1String("memo"))
                typeInto(detail.DBMemo1, QStringLiteral("x"));
            else if (change == QLatin1String("check"))
                detail.DBCheckBox1->click();
            else if (change == QLatin1String("combo"))
                Q_EMIT detail.DBComboBox1->activated(1);
            else if (change == QLatin1String("lookup"))
                Q_EMIT detail.DBLookupComboBox1->activated(1);
            else if (change.endsWith(QLatin1String("click")))
                QTest::mouseClick(detail.DBEdit1, change.startsWith(QLatin1Char('r')) ? Qt::RightButton : Qt::LeftButton);
            else
                QTest::keyClick(detail.DBEdit1, Qt::Key_Return);
            // Modified is read before the edit is cancelled and the helper closes the form, so it
            // reflects the one action above.
            modified = detail.Modified();
            m_archive->visits.Cancel();
        });

        QCOMPARE(modified, marks);
    }

    void lookupCopiesTheChoiceAndBackspaceClearsIt()
    {
        TfrmVisitaDettaglio &detail = m_archive->detail;
        QString copied;
        QString clearedKey;
        QString clearedCopy;

        whileDetailShown([&] { click(m_archive->list.spdAvanti); }, [&] {
            // The categories are ordered by description, so entry 0 is Adulti and entry 1 is
            // Bambini, whose key is 2. The choice must write the key and the description together,
            // and Backspace must clear both.
            Q_EMIT detail.DBLookupComboBox1->activated(1); // Bambini
            copied = m_archive->visits.FieldByName(QStringLiteral("Categoria_ID"))->AsString() + QLatin1Char(' ')
                + m_archive->visits.FieldByName(QStringLiteral("Categoria"))->AsString();
            detail.DBLookupComboBox1->setFocus();
            QTest::keyClick(detail.DBLookupComboBox1, Qt::Key_Backspace);
            clearedKey = m_archive->visits.FieldByName(QStringLiteral("Categoria_ID"))->AsString();
            clearedCopy = m_archive->visits.FieldByName(QStringLiteral("Categoria"))->AsString();
            // Closes by saving, so that the cleared key is checked in the table too and not just
            // in the dataset.
            click(detail.spdIndietro);
        });

        QCOMPARE(copied, QStringLiteral("2 Bambini"));
        QCOMPARE(clearedKey, QString());
        QCOMPARE(clearedCopy, QString());
        // coalesce tells a null from an empty text: "nessuna" comes back only if the column is
        // really null. Visit 1 is Bianchi, the first row, on which the detail was opened.
        QCOMPARE(stored(QStringLiteral("select coalesce(Categoria_ID, 'nessuna') from Visite where Id = 1")),
                 QStringLiteral("nessuna"));
    }

    // --- grid popup menu --------------------------------------------------

    void popupCommandsWorkOnTheFormsLayout()
    {
        TfrmGrigliaVisite &list = m_archive->list;
        // Finds a menu command by its object name and triggers it without showing the menu.
        const auto command = [&list](const char *name) {
            list.PopupMenu1->findChild<QAction *>(QLatin1String(name))->trigger();
        };
        command("Selezionatutti1");
        QCOMPARE(list.DBGrid1->SelectedCount(), 4);

        // Column 1 is Nome, so Cognome and Data are left.
        list.DBGrid1->setSelectedIndex(1);
        command("EliminaColonna1");
        QCOMPARE(list.DBGrid1->Columns().Count(), 2);
        command("SalvalaGriglia1");
        // Each column name is followed by a bar, and the query joins the two stored lists with a
        // blank, so the remaining columns appear twice.
        QCOMPARE(stored(QStringLiteral("select CampiUtente || ' ' || CampiPredefiniti from griglie"
                                       " where NomeGriglia = 'frmGrigliaVisite' and NomeComputer = 'PC1'")),
                 QStringLiteral("Cognome|Data| Cognome|Data|"));
        QVERIFY(m_script->messages().isEmpty());
    }
};

// Supplies a main with the application object that the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestListDetailPattern)
#include "tst_listdetailpattern.moc"
