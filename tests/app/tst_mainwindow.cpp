/*
 * Drives the main window from start-up to "Esci" with Qt Test, against a temporary program folder
 * and database that init() builds anew before a test and cleanup() takes down after it. Some tests
 * call WinMain() whole; the others make the forms with createForms() or showMainWindow() and work
 * on the global form pointers. Message boxes and file dialogs go through a script object, which
 * records them and gives the prepared answers. Many clicks open a form that blocks until it is
 * closed, so the code that inspects and closes the form is queued with a timer before the click.
 * Results are then read from the datasets, the database, the global mode flags and the files left
 * in the program folder.
 */
#include "core/support/CoreFixture.h"

#include "core/Application.h"
#include "core/DB.h"
#include "core/Ditta.h"
#include "core/Opzioni.h"
#include "app/Forms.h"
#include "app/Pass.h"
#include "app/Realizzazione.h"
#include "app/Splash.h"
#include "app/Tolvanera.h"
#include "app/frm1.h"
#include "lab/GrigliaPianoLavoro.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
#include "platform/ui/MonthCalendar.h"
#include "lab/GrigliaGruppiEsami.h"
#include "lab/SceltaEsami.h"
#include "lab/articoli.h"
#include "patients/AvvisiPazienti_Campi.h"
#include "patients/GrigliaAvvisi.h"
#include "patients/GrigliaComuni.h"
#include "patients/CategoriePazienti_Griglia.h"
#include "patients/GrigliaPazienti.h"
#include "lab/ArchivioTipologie.h"
#include "lab/GrigliaCalendario.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/SpeedButton.h"
#include "platform/db/PasswordHash.h"
#include "platform/system/SingleInstance.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// An executable stand-in in the program folder that writes down that it ran.
void installStandIn(const ProgramFolderFixture &program, const QString &name)
{
    // The output file is placed by the script's own path, not by the working directory the program
    // starts it in. For "Esportazioni" it is "Esportazioni-avviato", beside the script.
    program.write(name, "#!/bin/sh\necho avviato > \"$(dirname \"$0\")/" + name.toUtf8() + "-avviato\"\n");
    // The owner's execute bit is what lets the program start the file as a process.
    QFile::setPermissions(program.file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Keeps the order in which the messages were shown, so a test can compare a whole run of them at
// once or join them into a failure text.
QStringList texts(const QList<ui::ShownMessage> &messages)
{
    QStringList result;
    for (const ui::ShownMessage &message : messages)
        result.append(message.text);
    return result;
}

} // namespace

// Qt Test runs the private slots in the order they are declared here, with init() and cleanup()
// around each test and around each row of a "_data" slot. The order of the declarations is
// therefore the order of the run.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // First: once the entry has run, the program counts as ended.
    void splashIsDrawnBeforeTheWork();
    void entryRunsToTheMainWindowAndEsciEnds();
    void secondInstanceRefused();
    void noPrinterEndsTheProgram();

    void firstActivation_data();
    void firstActivation();
    void administratorPasswordPrompt_data();
    void administratorPasswordPrompt();
    void failedStartThenLavoraInReteAsksThePasswordOnce();

    void printButtons_data();
    void printButtons();
    void printerThatCannotStart();
    void esportazioni();

    void dateRangeWhere_data();
    void dateRangeWhere();
    void historyViewChecks_data();
    void historyViewChecks();
    void fromDateFillsEndOfYear_data();
    void fromDateFillsEndOfYear();
    void escapeEmptiesTheDateBox();
    void patientListOpensOnEveryPatient();
    void workPlanListOpensReset();
    void workPlanHistoryShowsTheRangeArchivedOrNot();
    void calendarOpensWithoutSearchAndLeavesNoFilter();
    void calendarHistoryListsTheRangeInHistoryMode();
    void typesHubOpensBesideTheWindow();
    void examArchiveOpensOnEveryExamWithItsOwnButtons();
    void examGroupsOpenOnEveryGroup();
    void noticeTypesOpenUnfilteredAndCloseCleared();
    void noticeCampaignOpensOnItsText();
    void municipalityListForgetsItsSearchOnClose();

    void lavoraInRete_data();
    void lavoraInRete();
    void videoHelp_data();
    void videoHelp();
    void ctrlDTogglesCompanyButton();
    void optionsAndCompanyOpen();
    void everyPageReadable();

private:
    void createForms();
    void showMainWindow();
    QStringList messagesTitled(const QString &title) const;

    // Lives as long as the test object, unlike the four members below, which are made again for a
    // test.
    QTemporaryDir m_runtime;
    // The members are declared in the order in which they are made. Implicit destruction runs
    // backwards, forms first and folder last, which is the order cleanup() uses too.
    std::unique_ptr<ProgramFolderFixture> m_program;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ui::MessageService::Script> m_script;
    std::unique_ptr<ApplicationForms> m_forms;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    // The single-instance lock of a real running copy is never met.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    // The default locale is fixed so that dates and text going through QLocale come out the same
    // whatever the machine's own language is.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

// Builds the surroundings of one test without making a form. A test can still change the database,
// percorso.txt or the environment before the start-up reads them.
void TestMainWindow::init()
{
    // One printer is enough for the start-up to go on; noPrinterEndsTheProgram() empties the
    // variable to get the opposite.
    qputenv("TOLVANERA_PRINTERS", "PDF");
    // The folder and the database must both exist before percorso.txt is written, because the file
    // in the folder holds the path of the database. The path ends in "\r\n", and the tests that
    // read the file back expect the same ending from the program.
    m_program = std::make_unique<ProgramFolderFixture>();
    m_database = std::make_unique<TestDatabase>();
    m_program->write(QStringLiteral("percorso.txt"), m_database->path().toUtf8() + "\r\n");
    // Must be in place before a form is shown, so that a message raised during start-up is
    // recorded instead of waiting for a user.
    m_script = std::make_unique<ui::MessageService::Script>();
    // A global that outlives the forms: a name left by the test before could otherwise end up in
    // the next caption.
    CompanyName.clear();
}

// Takes down what init() and the test made, in reverse. The forms go while the script, the
// database and the folder they use are still there. Tests that went through WinMain() leave
// m_forms null, and resetting it then does nothing.
void TestMainWindow::cleanup()
{
    m_forms.reset();
    // The global form pointers must be null again once the forms are gone, or the next test could
    // work on a destroyed form.
    QVERIFY(!Form1 && !form_DB && !frmPass && !frmRealizzazione);
    m_script.reset();
    m_database.reset();
    m_program.reset();
    qunsetenv("TOLVANERA_PRINTERS");
}

// Makes the same forms that entryRunsToTheMainWindowAndEsciEnds() hands to WinMain(), but shows
// none of them. A test can thus prepare a form or queue an answer before the start-up runs.
void TestMainWindow::createForms()
{
    m_forms = std::make_unique<ApplicationForms>();
    CreateProgramForms(*m_forms);
    // printButtons() looks for its row in TempStampa under this same workstation name.
    NomeComputer = testWorkstation();
}

// Brings the window to the state a user finds after a good start-up. Data that the start-up reads,
// such as the company name or the first page, must be in the database before this call.
void TestMainWindow::showMainWindow()
{
    createForms();
    Form1->Show();
    // Checked straight after Show() with no wait: the start-up runs inside that call.
    QVERIFY(Form1->AvvioCompletato());
    Form1->activateWindow();
    // The tests on keys and focus need the window to be active, and the window system grants that
    // in its own time.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // From here on the script holds the messages of the test's own actions, so a test can count
    // them from zero.
    m_script->clear();
}

QStringList TestMainWindow::messagesTitled(const QString &title) const
{
    QStringList result;
    for (const ui::ShownMessage &message : m_script->messages())
        if (message.title == title)
            result.append(message.text);
    return result;
}

// The whole road: splash, forms, the main window prepared on its first
// activation, the event loop, and "Esci" ending it with the connection
// closed and every form gone.
void TestMainWindow::entryRunsToTheMainWindowAndEsciEnds()
{
    // Written before WinMain(), since the caption takes the company name during start-up.
    m_database->exec(QStringLiteral("update ditta set RagSoc = 'Studio Medico Rossi'"));
    QString captionSeen;
    bool connectedSeen = false;
    bool closedByEsci = false;
    // Once the main window is up, the user leaves with "Esci".
    std::function<void()> leave = [&] {
        // WinMain() blocks in its event loop, so this check puts itself back in the queue every 10
        // ms until the window is there and its start-up is over. It is a std::function, not auto,
        // so that the lambda can name itself. It is held by reference and must outlive the pending
        // timer.
        if (!Form1 || !Form1->AvvioCompletato()) {
            QTimer::singleShot(10, leave);
            return;
        }
        // Everything is read here, while the loop still runs, because the forms no longer exist
        // when WinMain() returns.
        captionSeen = Form1->windowTitle();
        connectedSeen = form_DB->Connessione.Connected();
        Form1->btnEsci->click();
        // Read right after the click: "Esci" closes the connection within its own handler, before
        // the forms are destroyed.
        closedByEsci = !form_DB->Connessione.Connected();
    };
    // Queued before WinMain() is entered; it fires once events are processed inside it.
    QTimer::singleShot(0, leave);

    QCOMPARE(WinMain(CreateProgramForms), 0);
    QCOMPARE(captionSeen, QStringLiteral("Tolvanera - Studio Medico Rossi"));
    QVERIFY(connectedSeen);
    QVERIFY(closedByEsci);
    QVERIFY(!Form1 && !form_DB && !SplashForm);
    QVERIFY(ApplicationTerminated());
}

void TestMainWindow::secondInstanceRefused()
{
    // Takes the lock under the name the program uses, in the private runtime folder set by
    // initTestCase(). It has to stay in scope during WinMain(), which must find the lock held.
    sys::SingleInstance first(QStringLiteral("Tolvanera"));
    QVERIFY(!first.alreadyRunning());
    bool formsCreated = false;

    // A refused start returns 0 just as a normal one does. The message and the callback that was
    // not called are what tell the two apart.
    QCOMPARE(WinMain([&](ApplicationForms &) { formsCreated = true; }), 0);
    QCOMPARE(m_script->messages().size(), 1);
    QCOMPARE(m_script->messages().first().text, QStringLiteral("Tolvanera e' già in esecuzione"));
    QCOMPARE(m_script->messages().first().title, QStringLiteral("Messaggio di Avviso !"));
    QVERIFY(!formsCreated);
    // The first copy's database was not touched.
    QCOMPARE(m_program->read(QStringLiteral("percorso.txt")), m_database->path().toUtf8() + "\r\n");
}

// The splash is on the screen, drawn, before the forms are made and before
// the print system is asked for its printers.
void TestMainWindow::splashIsDrawnBeforeTheWork()
{
    bool drawnBeforeForms = false;
    // WinMain() calls this function at the point where the forms would be made, so the splash is
    // looked at in that very moment. The null test comes first, so a missing splash fails the test
    // instead of crashing it. No form is made, and WinMain() still has to return 0.
    QCOMPARE(WinMain([&](ApplicationForms &) { drawnBeforeForms = SplashForm && SplashForm->Drawn(); }), 0);
    QVERIFY(drawnBeforeForms);
}

void TestMainWindow::noPrinterEndsTheProgram()
{
    // Replaces the "PDF" set by init(); cleanup() removes the variable afterwards.
    qputenv("TOLVANERA_PRINTERS", "");
    bool formsCreated = false;

    QCOMPARE(WinMain([&](ApplicationForms &) { formsCreated = true; }), 0);
    QCOMPARE(m_script->messages().size(), 1);
    QCOMPARE(m_script->messages().first().text,
             QStringLiteral("Attenzione per poter utilizzare il Software è nessario che ci sia installata almeno "
                            "una stampante sul computer corrente!!"));
    QCOMPARE(m_script->messages().first().title, QStringLiteral("Messaggio di avviso!!"));
    // The check for printers comes before the forms, so the callback must not have run.
    QVERIFY(!formsCreated);
    QVERIFY(ApplicationTerminated());
    QVERIFY(!SplashForm);
}

// The null company stands for a record with no name, which leaves the caption at "Tolvanera - ".
// The page number counts from 0: 3 gives tabStorico and 4 gives tabVideo, while 9 lies past the
// last page and falls back to the first, tabArchivio.
void TestMainWindow::firstActivation_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<int>("tabIniziale");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("page");
    QTest::newRow("no company, first page") << QString() << 0 << "Tolvanera - " << "tabArchivio";
    QTest::newRow("company, Storico page") << "Studio Medico Rossi" << 3 << "Tolvanera - Studio Medico Rossi"
                                           << "tabStorico";
    QTest::newRow("Video page") << "Studio" << 4 << "Tolvanera - Studio" << "tabVideo";
    QTest::newRow("no such page") << "Studio" << 9 << "Tolvanera - Studio" << "tabArchivio";
}

void TestMainWindow::firstActivation()
{
    QFETCH(QString, company);
    QFETCH(int, tabIniziale);
    QFETCH(QString, caption);
    QFETCH(QString, page);
    // The test is on isNull(), not isEmpty(), so the row without a company stores a real SQL null
    // rather than an empty text.
    m_database->exec(QStringLiteral("update ditta set RagSoc = %1; update opzioni set TabIniziale = %2")
                         .arg(company.isNull() ? QStringLiteral("null") : sqliteText(company))
                         .arg(tabIniziale));

    showMainWindow();
    QCOMPARE(Form1->windowTitle(), caption);
    QCOMPARE(Form1->pgcBarra->currentWidget()->objectName(), page);
    QCOMPARE(Form1->Memo1->toPlainText(), m_database->path());
    // No busy cursor may remain once the start-up is over.
    QVERIFY(!QApplication::overrideCursor());

    // A later activation (back from the about box) runs nothing again.
    m_database->exec(QStringLiteral("update ditta set RagSoc = 'Altro'"));
    // The company is now "Altro" in the database, so a start-up run again would show in the
    // caption. The handler is also called directly, so the check doesn't hang on the window system
    // delivering another activation.
    frmRealizzazione->Show();
    Form1->Show();
    Form1->FormActivate();
    QCOMPARE(Form1->windowTitle(), caption);
    QVERIFY(m_script->messages().isEmpty());
}

// The wrong password differs from the right one in the case of its first letter alone, which
// proves the comparison tells upper from lower case. An empty answer is refused like a wrong one.
void TestMainWindow::administratorPasswordPrompt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << "Segreta" << true;
    QTest::newRow("wrong") << "segreta" << false;
    QTest::newRow("nothing typed") << "" << false;
}

// The prompt is left with Enter; what was typed decides.
void TestMainWindow::administratorPasswordPrompt()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // The options hold the hash, not the text; the prompt receives the plain "Segreta" and the
    // program has to match the two.
    m_database->exec(QStringLiteral("update opzioni set PasswordAmministratore = %1")
                         .arg(sqliteText(db::hashPassword(QStringLiteral("Segreta")))));
    // showMainWindow() can't be used here: it expects a completed start-up, and in two of the rows
    // the start-up is refused.
    createForms();
    int prompts = 0;
    QString shownEmpty;
    bool focused = false;
    std::function<void()> answer = [&] {
        // Waits for the prompt by putting itself back in the queue. The code below runs inside the
        // prompt's own event loop, while Form1->Show() has not yet returned.
        if (!frmPass->isVisible()) {
            QTimer::singleShot(10, answer);
            return;
        }
        ++prompts;
        // The content and the focus are noted before typing, since the keys would change the
        // first, and are compared after the prompt has closed.
        shownEmpty = frmPass->Edit1->text();
        focused = frmPass->focusWidget() == frmPass->Edit1;
        QTest::keyClicks(frmPass->Edit1, typed);
        QTest::keyClick(frmPass->Edit1, Qt::Key_Return);
    };
    QTimer::singleShot(0, answer);

    // Blocks until the prompt is answered, so the answer had to be queued before it.
    Form1->Show();
    QCOMPARE(prompts, 1);
    QCOMPARE(shownEmpty, QString());
    QVERIFY(focused);
    QVERIFY(!frmPass->isVisible());
    // The right password completes the start-up with the connection open. A refused one leaves the
    // start-up incomplete and the connection closed, and the program counts as ended.
    QCOMPARE(Form1->AvvioCompletato(), accepted);
    QCOMPARE(form_DB->Connessione.Connected(), accepted);
    if (!accepted)
        QVERIFY(ApplicationTerminated());
}

// After a failed start-up (percorso.txt naming a missing database), "Lavora
// in Rete" to a database with an administrator password asks it once; the
// prompt closing and a modal form closing afterwards activate the window
// again without running the start-up again.
void TestMainWindow::failedStartThenLavoraInReteAsksThePasswordOnce()
{
    // Replaces the good path written by init(). The folder "manca" is not there, so the connection
    // fails at start-up. This must be written before the window is shown.
    m_program->write(QStringLiteral("percorso.txt"), m_program->file(QStringLiteral("manca/archivio.mdb")).toUtf8() + "\r\n");
    m_database->exec(QStringLiteral("update opzioni set PasswordAmministratore = %1")
                         .arg(sqliteText(db::hashPassword(QStringLiteral("Segreta")))));
    createForms();
    int prompts = 0;
    std::function<void()> answer = [&] {
        if (!frmPass->isVisible()) {
            QTimer::singleShot(10, answer);
            return;
        }
        ++prompts;
        QTest::keyClicks(frmPass->Edit1, QStringLiteral("Segreta"));
        QTest::keyClick(frmPass->Edit1, Qt::Key_Return);
    };
    // With no database to open there is no password to ask for: the start-up ends with one error
    // message and AvvioCompletato() stays false.
    Form1->Show();
    QVERIFY(!Form1->AvvioCompletato());
    // Counts just the messages with the error icon, so notices of other kinds don't disturb the
    // comparison. A comparison that holds adds 1 to the sum.
    const auto errorsShown = [this] {
        int errors = 0;
        for (const ui::ShownMessage &message : m_script->messages())
            errors += message.icon == ui::MessageIcon::Error;
        return errors;
    };
    QCOMPARE(errorsShown(), 1);

    // Both answers are prepared before the click: the file for the dialog, then the password for
    // the prompt that blocks inside the same click.
    m_script->chooseFile(m_database->path());
    QTimer::singleShot(0, answer);
    Form1->btnLavoraRete->click();
    // The first activation after the prompt has closed, at a time when the original start-up had
    // failed. It must not bring a second prompt.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // Leaves the options by their own back button once they are open. Their closing gives the main
    // window its second activation.
    std::function<void()> leaveOptions = [&] {
        if (!frmOpzioni->isVisible()) {
            QTimer::singleShot(10, leaveOptions);
            return;
        }
        frmOpzioni->spdIndietro->click();
    };
    QTimer::singleShot(0, leaveOptions);
    Form1->btnAttivitaOpzioni->click();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));

    // One prompt and one error in total: neither activation repeated the password question or the
    // failed connection. The path chosen in the dialog has replaced the missing one in
    // percorso.txt.
    QCOMPARE(prompts, 1);
    QCOMPARE(errorsShown(), 1);
    QCOMPARE(form_DB->Connessione.databasePath(), m_database->path());
    QCOMPARE(m_program->read(QStringLiteral("percorso.txt")), m_database->path().toUtf8() + "\r\n");
}

// The first column is the object name by which the button is looked up. The other two are the
// report files expected for upright and sideways paper, the second with "Lan" before the
// extension.
void TestMainWindow::printButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("portrait");
    QTest::addColumn<QString>("landscape");
    QTest::newRow("Esami") << "btnStampeArticoli" << "Esami.rpt" << "EsamiLan.rpt";
    QTest::newRow("Calendario") << "btnStampaCalendario" << "Calendario.rpt" << "CalendarioLan.rpt";
    QTest::newRow("Pazienti") << "btnStampaPazienti" << "Pazienti.rpt" << "PazientiLan.rpt";
    QTest::newRow("Piano di Lavoro") << "btnStampePianoLavoro" << "ElencoPianiLavoro.rpt"
                                     << "ElencoPianiLavoroLan.rpt";
    QTest::newRow("Pazienti del piano di lavoro") << "btnStampaPazientiPianoLavoro" << "PazientiPianoLavoro.rpt"
                                                  << "PazientiPianoLavoroLan.rpt";
}

void TestMainWindow::printButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, portrait);
    QFETCH(QString, landscape);
    m_program->installStandInPrinter();
    showMainWindow();

    Form1->findChild<ui::BitBtn *>(button)->click();
    QVERIFY2(m_script->messages().isEmpty(), qPrintable(texts(m_script->messages()).join(u'\n')));
    const QString mine = sqliteText(testWorkstation());
    // Count and names are joined into one text, so a single comparison proves there is exactly one
    // row for this workstation and that it holds the right reports. For the exams it reads
    // "1|Tolvanera|" followed by the full paths of Esami.rpt and EsamiLan.rpt.
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) || '|' || NomeProgramma || '|' || NomeReport || '|' "
                                               "|| NomeReportLandscape from TempStampa where NomeComputer = %1")
                                    .arg(mine)),
             QStringLiteral("1|Tolvanera|%1|%2").arg(m_program->file(portrait), m_program->file(landscape)));
    // The print program is a separate process that writes its file some time after the click, so
    // the comparison is repeated until it holds or time runs out.
    QTRY_COMPARE(m_program->read(QStringLiteral("stampa-avviata")), QByteArray("0\n"));
}

void TestMainWindow::printerThatCannotStart()
{
    showMainWindow();
    Form1->btnStampaPazienti->click();
    QCOMPARE(m_script->messages().size(), 1);
    QVERIFY2(m_script->messages().first().text.startsWith(QStringLiteral("Impossibile avviare il programma di stampa")),
             qPrintable(m_script->messages().first().text));
    QCOMPARE(m_script->messages().first().icon, ui::MessageIcon::Error);
}

void TestMainWindow::esportazioni()
{
    showMainWindow();
    Form1->btnEsportazioni->click();
    QCOMPARE(m_script->messages().size(), 1);
    QVERIFY2(m_script->messages().first().text.contains(m_program->file(QStringLiteral("Esportazioni"))),
             qPrintable(m_script->messages().first().text));

    m_script->clear();
    installStandIn(*m_program, QStringLiteral("Esportazioni"));
    Form1->btnEsportazioni->click();
    QVERIFY(m_script->messages().isEmpty());
    QTRY_VERIFY(QFile::exists(m_program->file(QStringLiteral("Esportazioni-avviato"))));
}

// The boxes give day/month/year, while the query wants #month/day/year# without leading zeros:
// "05/03/2024" becomes #3/5/2024#. The upper bound carries 23.59.59, so entries made during the
// last day are still in the range. A range across new year gets its condition all the same, and
// differentYears tells the caller about it.
void TestMainWindow::dateRangeWhere_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("differentYears");
    QTest::newRow("spring") << "05/03/2024" << "20/04/2024"
                            << "WHERE Data >= #3/5/2024# AND Data <= #4/20/2024 23.59.59#" << false;
    QTest::newRow("to the end of the year") << "01/02/2024" << "31/12/2024"
                                            << "WHERE Data >= #2/1/2024# AND Data <= #12/31/2024 23.59.59#" << false;
    QTest::newRow("across new year") << "15/12/2023" << "10/01/2024"
                                     << "WHERE Data >= #12/15/2023# AND Data <= #1/10/2024 23.59.59#" << true;
}

void TestMainWindow::dateRangeWhere()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, where);
    QFETCH(bool, differentYears);
    const DateRangeWhere range = BuildDateRangeWhere(from, to);
    QCOMPARE(range.where, where);
    QCOMPARE(range.differentYears, differentYears);
}

// The dates are given as bare digits, and the mask puts in the slashes. With "010220" the two
// missing digits of the year show as blanks in the message, '01/02/20  '. A complete date can be
// refused too: 31 February doesn't exist, and the year 0024 is not accepted. An empty message
// means that the view opens.
void TestMainWindow::historyViewChecks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    const QString plans = QStringLiteral("btnStoricoPianoLavoro");
    const QString calendar = QStringLiteral("btnStoricoCalendario");
    QTest::newRow("no from-date") << plans << "" << "31122024" << "Attenzione E' necessario definire la data di inizio...";
    QTest::newRow("no to-date") << calendar << "01022024" << "" << "Attenzione E' necessario definire la data di fine...";
    QTest::newRow("two years") << plans << "15122023" << "10012024"
                               << "Attenzione E' necessario che la data di inizio e la data di fine abbiano lo stesso anno...";
    QTest::newRow("partly typed") << calendar << "010220" << "31122024" << "'01/02/20  ' non è una data valida";
    QTest::newRow("no such day") << plans << "31022024" << "31122024" << "'31/02/2024' non è una data valida";
    QTest::newRow("year of leading zeros") << calendar << "01020024" << "31120024" << "'01/02/0024' non è una data valida";
    QTest::newRow("work plans of one year") << plans << "01022024" << "31122024" << "";
    QTest::newRow("calendar of one year") << calendar << "01022024" << "31122024" << "";
}

// Whatever the dates, the lists' datasets end up with their own query,
// unfiltered, and the program is out of history mode.
void TestMainWindow::historyViewChecks()
{
    QFETCH(QString, button);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    showMainWindow();
    db::Dataset &plans = form_DB->TablePianoLavoro_Testata;
    db::Dataset &calendar = form_DB->TableCalendario;
    // The queries are noted before the click, because a history view works with another one and
    // must put these back.
    const QString planSql = plans.SQL().Text();
    const QString calendarSql = calendar.SQL().Text();
    // A filter is left on both lists on purpose, to see which of them the click removes.
    plans.setFilter(QStringLiteral("Id = 1"));
    calendar.setFilter(QStringLiteral("Id = 1"));
    Form1->maskDa->SetText(from);
    Form1->maskA->SetText(to);

    // The list the view shows is left at once.
    QTimer::singleShot(0, frmGrigliaPianoLavoro, [] { frmGrigliaPianoLavoro->Close(); });
    // Both closings are queued whichever button is tested. When the dates are refused no list
    // opens, and the timers simply wait for events to be processed.
    QTimer::singleShot(0, frmGrigliaCalendario, [] { frmGrigliaCalendario->Close(); });
    Form1->findChild<ui::BitBtn *>(button)->click();
    // Runs the closings that a refused range has left in the queue, so that they are spent before
    // the checks.
    QCoreApplication::processEvents();
    QCOMPARE(texts(m_script->messages()), message.isEmpty() ? QStringList() : QStringList{message});
    // The title is checked for the messages that begin with "Attenzione"; the rows on impossible
    // dates compare the text alone.
    if (!message.isEmpty() && message.startsWith(QStringLiteral("Attenzione")))
        QCOMPARE(m_script->messages().first().title, QStringLiteral("Messaggio di avviso!!"));
    QCOMPARE(planSql, QStringLiteral("select * from PianoLavoro where storico = false order by Data desc"));
    QCOMPARE(plans.SQL().Text(), planSql);
    QCOMPARE(calendar.SQL().Text(), calendarSql);
    QVERIFY(plans.Active() && calendar.Active());
    // The filter is compared on the list whose button was clicked. A refused range leaves it at
    // "Id = 1", untouched, while an opened view ends with no filter.
    db::Dataset &viewed = button == QLatin1String("btnStoricoPianoLavoro") ? plans : calendar;
    QCOMPARE(viewed.Filter(), message.isEmpty() ? QString() : QStringLiteral("Id = 1"));
    QVERIFY(!ModalitaStorico);
    QVERIFY(WhereStorico.isEmpty());
}

// An empty to-date is filled with the last day of the from-date's year, so 01/02/2024 gives
// 31/12/2024. A to-date already there is kept. A from-date with digits missing fills nothing, and
// the to-date stays at the bare mask, blanks and slashes.
void TestMainWindow::fromDateFillsEndOfYear_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("toBefore");
    QTest::addColumn<QString>("toAfter");
    QTest::newRow("to-date empty") << "01022024" << "" << "31/12/2024";
    QTest::newRow("to-date given") << "01022024" << "15062024" << "15/06/2024";
    QTest::newRow("from-date partly typed") << "010220" << "" << "  /  /    ";
}

// Typing a from-date and leaving the box with Enter.
void TestMainWindow::fromDateFillsEndOfYear()
{
    QFETCH(QString, from);
    QFETCH(QString, toBefore);
    QFETCH(QString, toAfter);
    showMainWindow();
    // The page must be the current one, since a box on a hidden page can't take the focus.
    Form1->pgcBarra->setCurrentWidget(Form1->tabStorico);
    Form1->maskA->SetText(toBefore);
    Form1->maskDa->setFocus();
    // Typing starts at the first place of the mask, so the digits fill day, month and year in
    // order.
    Form1->maskDa->setCursorPosition(0);
    QTest::keyClicks(Form1->maskDa, from);
    QTest::keyClick(Form1->maskDa, Qt::Key_Return);

    QCOMPARE(QApplication::focusWidget(), Form1->maskA);
    QCOMPARE(Form1->maskA->Text(), toAfter);
}

// Esc empties the box that has the focus and passes the focus to the other one, from maskDa to
// maskA and back. Both are filled beforehand, so that an empty box is proof of the key's work.
void TestMainWindow::escapeEmptiesTheDateBox()
{
    showMainWindow();
    Form1->pgcBarra->setCurrentWidget(Form1->tabStorico);
    Form1->maskA->SetText(QStringLiteral("31122024"));
    Form1->maskDa->SetText(QStringLiteral("01022024"));
    Form1->maskDa->setFocus();
    QTest::keyClick(Form1->maskDa, Qt::Key_Escape);
    QVERIFY(Form1->maskDa->IsEmpty());
    QCOMPARE(QApplication::focusWidget(), Form1->maskA);
    QTest::keyClick(Form1->maskA, Qt::Key_Escape);
    QVERIFY(Form1->maskA->IsEmpty());
    QCOMPARE(QApplication::focusWidget(), Form1->maskDa);
}

// The list shows cancelled patients too; once it closes, its search boxes
// are empty and the other forms see only the patients not cancelled.
void TestMainWindow::patientListOpensOnEveryPatient()
{
    // One patient of each kind: the open list must count 2, and the filtered dataset 1 afterwards.
    m_database->exec(QStringLiteral("insert into Pazienti (Cognome, Nome, Annullato) values ('Rossi', 'Anna', 0), ('Verdi', 'Ugo', 1)"));
    showMainWindow();
    form_DB->TablePazienti.Requery();
    form_DB->TablePazienti.setFilter(QStringLiteral("Annullato = 0"));
    auto *surname = frmGrigliaPazienti->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QVERIFY(surname);
    // A search text left from before: the list must still open on both patients, and the box must
    // be empty in the end.
    surname->setText(QStringLiteral("Ros"));
    // No dataset has -1 records, so the comparison fails if the queued code did not run.
    int shown = -1;
    QTimer::singleShot(0, [&] {
        shown = form_DB->TablePazienti.RecordCount();
        frmGrigliaPazienti->Close();
    });
    // Blocks until the queued code has counted the records and closed the list.
    Form1->btnArchivioPazientiClick();
    QCOMPARE(shown, 2);
    QVERIFY(surname->text().isEmpty());
    QCOMPARE(form_DB->TablePazienti.Filter(), QStringLiteral("Annullato = 0"));
    QCOMPARE(form_DB->TablePazienti.RecordCount(), 1);
}

void TestMainWindow::workPlanListOpensReset()
{
    showMainWindow();
    // Leaves an old search in the box and runs the form's handler with it, so that the opening has
    // something to reset.
    frmGrigliaPianoLavoro->Edit3->setText(QStringLiteral("Vecchio"));
    frmGrigliaPianoLavoro->BitBtn2Click();
    // Starts as a text that isn't empty; otherwise a timer that did not fire would look like an
    // empty filter.
    QString filterShown = QStringLiteral("not shown");
    QTimer::singleShot(0, [&] {
        filterShown = form_DB->TablePianoLavoro_Testata.Filter();
        frmGrigliaPianoLavoro->Close();
    });
    Form1->btnAttivitaPianoLavoro->click();
    QCOMPARE(filterShown, QString());
    QVERIFY(frmGrigliaPianoLavoro->Edit3->text().isEmpty());
}

// The range's plans, archived or not; a plan made there is not archived,
// and the list gets its own query back afterwards.
void TestMainWindow::workPlanHistoryShowsTheRangeArchivedOrNot()
{
    // Two plans fall in 2024, one marked as archived and one not, and the third ends the day
    // before the range begins.
    m_database->exec(QStringLiteral("insert into PianoLavoro (Data, Note, Storico) values ('2024-03-01 00:00:00', 'Marzo', 1),"
                                    " ('2024-05-01 00:00:00', 'Maggio', 0), ('2023-12-31 00:00:00', 'Prima', 1)"));
    showMainWindow();
    frmGrigliaPianoLavoro->Edit3->setText(QStringLiteral("Mar"));
    Form1->maskDa->SetText(QStringLiteral("01012024"));
    Form1->maskA->SetText(QStringLiteral("31122024"));
    QStringList shown;
    bool history = false;
    // Runs while the history list is open, when the mode flag is set and the dataset holds the
    // range. After the click returns, both are back to normal.
    QTimer::singleShot(0, [&] {
        history = ModalitaStorico;
        db::Dataset &plans = form_DB->TablePianoLavoro_Testata;
        for (plans.First(); !plans.Eof(); plans.Next())
            shown.append(plans.FieldByName(QStringLiteral("Note"))->AsString());
        frmGrigliaPianoLavoro->MonthCalendar1->setDate(QDate(2024, 6, 3));
        // The insert button opens the detail form, which blocks in turn, so its closing is queued
        // from within this code before the click.
        QTimer::singleShot(0, [] { frmPiano_Lavoro_Dettaglio->Close(); });
        frmGrigliaPianoLavoro->spdInserisci->click();
        frmGrigliaPianoLavoro->Close();
    });
    Form1->btnStoricoPianoLavoro->click();
    QVERIFY(history);
    // Both plans of 2024 appear, oldest first; the one of 31 December 2023 is left out.
    QCOMPARE(shown, (QStringList{"Marzo", "Maggio"}));
    QVERIFY(frmGrigliaPianoLavoro->Edit3->text().isEmpty());
    QVERIFY(!ModalitaStorico);
    QCOMPARE(form_DB->TablePianoLavoro_Testata.SQL().Text(),
             QStringLiteral("select * from PianoLavoro where storico = false order by Data desc"));
    // The new plan takes its date from the calendar, 3 June 2024, and is stored with Storico 0
    // although it was made in history mode.
    QCOMPARE(m_database->scalar(QStringLiteral("select Storico from PianoLavoro where Data = '2024-06-03 00:00:00'")),
             QStringLiteral("0"));
    // Start-up archived every plan of past years; the new one is not.
    QCOMPARE(form_DB->TablePianoLavoro_Testata.RecordCount(), 1);
    QCOMPARE(form_DB->TablePianoLavoro_Testata.FieldByName(QStringLiteral("Data"))->AsDateTime().date(), QDate(2024, 6, 3));
}

void TestMainWindow::calendarOpensWithoutSearchAndLeavesNoFilter()
{
    // Two current entries and one archived: the normal calendar must show 2 of the 3.
    m_database->exec(QStringLiteral("insert into Calendario (Data, Paziente, Storico, Conclusa) values"
                                    " ('2024-03-05 00:00:00', 'Rossi Anna', 0, 0), ('2024-03-06 00:00:00', 'Verdi Ugo', 0, 0),"
                                    " ('2023-03-06 00:00:00', 'Neri Ada', 1, 1)"));
    showMainWindow();
    form_DB->TableCalendario.Requery();
    // Leaves a search and an old date behind, both of which have to be gone after the form has
    // been used.
    frmGrigliaCalendario->Edit2->setText(QStringLiteral("Ros"));
    frmGrigliaCalendario->BitBtn2Click();
    frmGrigliaCalendario->MonthCalendar1->setDate(QDate(2024, 3, 5));
    QString boxOnOpening = QStringLiteral("?");
    int shown = -1;
    // Starts as true, so the check fails unless the queued code really found the program out of
    // history mode.
    bool history = true;
    QTimer::singleShot(0, [&] {
        boxOnOpening = frmGrigliaCalendario->Edit2->text();
        shown = form_DB->TableCalendario.RecordCount();
        history = ModalitaStorico;
        // Sets a filter while the form is open, as a search would; closing the form has to remove
        // it.
        form_DB->TableCalendario.setFilter(QStringLiteral("Paziente like 'V*'"));
        frmGrigliaCalendario->Close();
    });
    Form1->btnAttivitaCalendario->click();
    QCOMPARE(boxOnOpening, QString());
    QCOMPARE(shown, 2);
    QVERIFY(!history);
    QCOMPARE(frmGrigliaCalendario->MonthCalendar1->Date(), QDate::currentDate());
    QCOMPARE(form_DB->TableCalendario.Filter(), QString());
}

void TestMainWindow::calendarHistoryListsTheRangeInHistoryMode()
{
    // The entry of 31 December at 18:00 tests the end of the range, which runs to the last second
    // of that day, and the one of 1 January lies just past it. The first two differ in Storico,
    // and both must be listed.
    m_database->exec(QStringLiteral("insert into Calendario (Data, Paziente, Storico, Conclusa) values"
                                    " ('2023-03-06 00:00:00', 'Neri Ada', 1, 1), ('2023-12-31 18:00:00', 'Bruni Elio', 0, 0),"
                                    " ('2024-01-01 00:00:00', 'Verdi Ugo', 0, 0)"));
    showMainWindow();
    Form1->maskDa->SetText(QStringLiteral("01012023"));
    Form1->maskA->SetText(QStringLiteral("31122023"));
    QStringList listed;
    bool history = false;
    QTimer::singleShot(0, [&] {
        history = ModalitaStorico;
        db::Dataset &set = form_DB->TableCalendario;
        for (set.First(); !set.Eof(); set.Next())
            listed.append(set.FieldByName(QStringLiteral("Paziente"))->AsString());
        frmGrigliaCalendario->Close();
    });
    Form1->btnStoricoCalendario->click();
    QVERIFY(history);
    // Newest first, so the entry of 31 December comes before the one of 6 March.
    QCOMPARE(listed, (QStringList{"Bruni Elio", "Neri Ada"}));
    QVERIFY(!ModalitaStorico);
    QCOMPARE(form_DB->TableCalendario.RecordCount(), 2); // the current entries again
}

void TestMainWindow::typesHubOpensBesideTheWindow()
{
    showMainWindow();
    // This form doesn't block: the click returns with it open, so it can be checked directly
    // without a timer.
    Form1->btnArchivioTipologie->click();
    QVERIFY(frmArchivioTipologie->isVisible());
    QVERIFY(!frmArchivioTipologie->isModal());
    // A tool window of the main window: kept in front of it, not behind.
    QCOMPARE(frmArchivioTipologie->windowType(), Qt::Tool);
    QCOMPARE(frmArchivioTipologie->windowHandle()->transientParent(), Form1->windowHandle());
    // Bringing the main window to the front must not hide the types window.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QVERIFY(frmArchivioTipologie->isVisible());
    // "Categorie Pazienti" opens every category and leaves no search behind.
    m_database->exec(QStringLiteral("insert into PazientiCategoria (Descrizione) values ('Adulti'), ('Bambini')"));
    form_DB->TableCategoriePazienti.Requery();
    // A filter left on the dataset: the list must open on both categories in spite of it.
    form_DB->TableCategoriePazienti.setFilter(QStringLiteral("Descrizione = 'Adulti'"));
    int shown = -1;
    QTimer::singleShot(0, [&] {
        shown = form_DB->TableCategoriePazienti.RecordCount();
        // Typed just before closing, so that clearing the box and the filter can be credited to
        // the close.
        frmCategoriePazienti_Griglia->Edit1->setText(QStringLiteral("Bam"));
        frmCategoriePazienti_Griglia->Close();
    });
    frmArchivioTipologie->BitBtn5->click();
    QCOMPARE(shown, 2);
    QVERIFY(frmCategoriePazienti_Griglia->Edit1->text().isEmpty());
    QCOMPARE(form_DB->TableCategoriePazienti.Filter(), QString());
    frmArchivioTipologie->spdIndietro->click();
    QVERIFY(!frmArchivioTipologie->isVisible());
}

void TestMainWindow::examArchiveOpensOnEveryExamWithItsOwnButtons()
{
    // Two exams, of which the leftover filter set below lets just one through; the archive must
    // open on both.
    m_database->exec(QStringLiteral("insert into Esami (Codice, Descrizione) values ('A1', 'Emocromo'), ('B2', 'Glicemia')"));
    showMainWindow();
    form_DB->Table1.Requery();
    form_DB->Table1.setFilter(QStringLiteral("Codice = 'A1'")); // what a picker search left
    Form2->Edit2->setText(QStringLiteral("Emo"));
    // A flag left set by an earlier choice; opening the archive has to clear it.
    EsameScelto = true;
    int shown = -1;
    bool archive = false;
    bool buttons = false;
    // The flags and the buttons are read while the archive is open, because closing it turns them
    // off again.
    QTimer::singleShot(0, [&] {
        shown = form_DB->Table1.RecordCount();
        archive = ArchivioEsamiAttivo && !EsameScelto;
        buttons = Form2->spdInserisci->isEnabled() && Form2->spdElimina->isEnabled();
        Form2->spdIndietro->click();
    });
    Form1->btnArchivioEsami->click();
    QCOMPARE(shown, 2);
    QVERIFY(archive);
    QVERIFY(buttons);
    QVERIFY(!ArchivioEsamiAttivo);
    // The form object stays alive after it closes, so its insert and delete buttons must be off
    // again for its next use outside the archive.
    QVERIFY(!Form2->spdInserisci->isEnabled() && !Form2->spdElimina->isEnabled());
    QVERIFY(Form2->Edit2->text().isEmpty());
    QCOMPARE(form_DB->Table1.Filter(), QString());
}

void TestMainWindow::examGroupsOpenOnEveryGroup()
{
    m_database->exec(QStringLiteral("insert into GruppoEsami (Codice, Descrizione) values ('G1', 'Base'), ('G2', 'Cuore')"));
    showMainWindow();
    form_DB->TableGruppiEsamiTestata.Requery();
    auto *description = frmGrigliaGruppiEsami->findChild<QLineEdit *>(QStringLiteral("Edit2"));
    QVERIFY(description);
    // One search is left before the opening and another is typed before the closing, so both ends
    // are tested: the list still opens on both groups, and closes with its box and filter empty.
    description->setText(QStringLiteral("Cu"));
    int shown = -1;
    QTimer::singleShot(0, [&] {
        shown = form_DB->TableGruppiEsamiTestata.RecordCount();
        description->setText(QStringLiteral("Ba"));
        frmGrigliaGruppiEsami->Close();
    });
    Form1->BitBtn1->click();
    QCOMPARE(shown, 2);
    QVERIFY(description->text().isEmpty());
    QCOMPARE(form_DB->TableGruppiEsamiTestata.Filter(), QString());
    QCOMPARE(form_DB->TableGruppiEsamiTestata.RecordCount(), 2);
}

// The list opens on every notice type and leaves no search behind.
void TestMainWindow::noticeTypesOpenUnfilteredAndCloseCleared()
{
    m_database->exec(QStringLiteral("insert into Avvisi (Descrizione, Testo) values ('Richiamo', 'a'), ('Promemoria', 'b')"));
    showMainWindow();
    form_DB->TableAvvisi.Requery();
    // Lets one of the two notices through, so a count of 2 proves that opening the list removed
    // it.
    form_DB->TableAvvisi.setFilter(QStringLiteral("Descrizione = 'Richiamo'"));
    int shown = -1;
    QTimer::singleShot(0, [&] {
        shown = form_DB->TableAvvisi.RecordCount();
        frmGrigliaAvvisi->Edit1->setText(QStringLiteral("Pro"));
        frmGrigliaAvvisi->Close();
    });
    Form1->btnArchivioAvvisi->click();
    QCOMPARE(shown, 2);
    QVERIFY(frmGrigliaAvvisi->Edit1->text().isEmpty());
    QCOMPARE(form_DB->TableAvvisi.Filter(), QString());
}

void TestMainWindow::noticeCampaignOpensOnItsText()
{
    showMainWindow();
    bool shown = false;
    // The form blocks the click that opens it, so its visibility is noted from inside and it is
    // left by its own back button.
    QTimer::singleShot(0, [&] {
        shown = frmAvvisiPazienti_Campi->isVisible();
        frmAvvisiPazienti_Campi->spdIndietro->click();
    });
    Form1->btnAttivitaAvvisiPazienti->click();
    QVERIFY(shown);
    QCOMPARE(frmAvvisiPazienti_Campi->DBLookupComboBox1->ListFieldIndex(), 0);
    QVERIFY(m_script->messages().isEmpty());
}

// The order chosen stays for the lookups that share the municipalities.
void TestMainWindow::municipalityListForgetsItsSearchOnClose()
{
    m_database->exec(QStringLiteral("insert into Comuni (Comune, Provincia) values ('Roma', 'RM'), ('Milano', 'MI')"));
    showMainWindow();
    form_DB->Table8.Requery();
    int shown = -1;
    QTimer::singleShot(0, [&] {
        // The two search texts leave Milano alone of the two rows. The click on the first column
        // title then sorts by Comune. Closing has to undo the search but keep that order, which is
        // why Sort() is still "Comune ASC" at the end.
        frmGrigliaComuni->Edit4->setText(QStringLiteral("M"));
        frmGrigliaComuni->Edit2->setText(QStringLiteral("Mi"));
        frmGrigliaComuni->DBGrid1TitleClick(frmGrigliaComuni->DBGrid1->Columns().Items(0));
        shown = form_DB->Table8.RecordCount();
        frmGrigliaComuni->spdIndietro->click();
    });
    Form1->btnArchivioComuni->click();
    QCOMPARE(shown, 1);
    QVERIFY(frmGrigliaComuni->Edit2->text().isEmpty() && frmGrigliaComuni->Edit4->text().isEmpty());
    QCOMPARE(form_DB->Table8.Filter(), QString());
    QCOMPARE(form_DB->Table8.RecordCount(), 2);
    QCOMPARE(form_DB->Table8.Sort(), QStringLiteral("Comune ASC"));
}

// The second row points the program at a file that exists but can't be opened as a database, which
// must leave it working on the first one.
void TestMainWindow::lavoraInRete_data()
{
    QTest::addColumn<bool>("goodFile");
    QTest::newRow("another database") << true;
    QTest::newRow("not a database") << false;
}

void TestMainWindow::lavoraInRete()
{
    QFETCH(bool, goodFile);
    m_database->exec(QStringLiteral("update ditta set RagSoc = 'Prima Sede'"));
    showMainWindow();
    TestDatabase other;
    other.exec(QStringLiteral("update ditta set RagSoc = 'Seconda Sede'"));
    // Overwrites the second database with plain text. The file closes at the end of this block, so
    // the text is on disk before the program tries to open it.
    if (!goodFile) {
        QFile file(other.path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("questo non è un database\n");
    }

    // Cancelling the dialog changes nothing.
    m_script->cancelDialog();
    // The first click meets the cancelled dialog, the second the chosen file, which makes the two
    // dialogs counted below.
    Form1->btnLavoraRete->click();
    m_script->chooseFile(other.path());
    Form1->btnLavoraRete->click();

    QCOMPARE(m_script->dialogs().size(), 2);
    QCOMPARE(m_script->dialogs().first().options.filter, QStringLiteral("Database|archivio.mdb"));
    // The one path that percorso.txt, the memo and the connection must agree on: the new database
    // if it opened, the old one if it did not.
    const QString now = goodFile ? other.path() : m_database->path();
    QCOMPARE(m_program->read(QStringLiteral("percorso.txt")), now.toUtf8() + "\r\n");
    QCOMPARE(Form1->Memo1->toPlainText(), now);
    QCOMPARE(Form1->windowTitle(), goodFile ? QStringLiteral("Tolvanera - Seconda Sede") : QStringLiteral("Tolvanera - Prima Sede"));
    QCOMPARE(form_DB->Connessione.databasePath(), now);
    QCOMPARE(m_script->messages().size(), goodFile ? 0 : 1);
    // The connection must be usable in both cases, so after a refused file the tables of the first
    // database are open again.
    QVERIFY(form_DB->Table12.Active());
}

// The local file comes first, then the site named in the settings, then the maker's. With
// "refuses" the address is still handed to the opener, so it is recorded and the user is told as
// well. With no opener nothing is recorded and the message alone remains.
void TestMainWindow::videoHelp_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QByteArray>("site");   // of the settings file
    QTest::addColumn<QByteArray>("opener"); // "records", "refuses" (no handler), or none at all
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("told");
    const QString onMakersSite = MakerWebAddress() + QStringLiteral("/FilmatoLocale.php?Video=/Video/Griglie.mp4");
    QTest::newRow("video in the program folder") << true << QByteArray() << QByteArray("records")
                                                 << QStringLiteral("Griglie.mp4") << false;
    QTest::newRow("video from the maker's site") << false << QByteArray() << QByteArray("records") << onMakersSite
                                                 << false;
    QTest::newRow("video from the site of the settings file")
        << false << QByteArray("https://video.studio.example") << QByteArray("records")
        << QStringLiteral("https://video.studio.example/FilmatoLocale.php?Video=/Video/Griglie.mp4") << false;
    QTest::newRow("no program opens web addresses") << false << QByteArray() << QByteArray("refuses") << onMakersSite
                                                    << true;
    QTest::newRow("no opener at all") << false << QByteArray() << QByteArray() << QString() << true;
}

// The desktop's opener is a stand-in on the search path that writes down
// what it was asked to open, and ends as xdg-open does when the desktop has
// no program for the address.
void TestMainWindow::videoHelp()
{
    QFETCH(bool, installed);
    QFETCH(QByteArray, site);
    QFETCH(QByteArray, opener);
    QFETCH(QString, opened);
    QFETCH(bool, told);
    const QString record = m_program->file(QStringLiteral("aperto.txt"));
    // Made even when no opener goes into it, so that the search path names a folder that exists
    // and is empty.
    QVERIFY(QDir().mkpath(m_program->file(QStringLiteral("bin"))));
    if (!opener.isEmpty()) {
        m_program->write(QStringLiteral("bin/xdg-open"),
                         "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.toUtf8() + ".tmp\" && /bin/mv \""
                             + record.toUtf8() + ".tmp\" \"" + record.toUtf8() + "\"\n"
                             + (opener == "refuses" ? "exit 3\n" : ""));
        QFile::setPermissions(m_program->file(QStringLiteral("bin/xdg-open")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The section is added after the current content of the settings file, so the settings already
    // there are kept.
    if (!site.isEmpty())
        m_program->write(QStringLiteral("Tolvanera.ini"), m_program->read(QStringLiteral("Tolvanera.ini"))
                                                              + "[Video]\nSito=" + site + "\n");
    if (installed)
        m_program->write(QStringLiteral("Griglie.mp4"), "video");
    // The search path is replaced, not extended, so that the desktop's real opener can't be found
    // and started. The old value is kept to be put back.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_program->file(QStringLiteral("bin"))));
    showMainWindow();

    Form1->BitBtn9->click();
    // The opener is another process, so its outcome comes later: the test waits for the message if
    // one is expected, otherwise for the record.
    if (told)
        QTRY_COMPARE(m_script->messages().size(), 1);
    else
        QTRY_VERIFY(QFile::exists(record));
    // Put back only after the wait, when the opener has been looked up and has run.
    qputenv("PATH", path);
    // A local video is expected by its full path in the program folder, a remote one by its
    // address as it stands.
    if (!opened.isEmpty())
        QCOMPARE(m_program->read(QStringLiteral("aperto.txt")),
                 (installed ? m_program->file(opened) : opened).toUtf8() + "\n");
    // The message names the local file that is missing, even when the site was tried after it.
    if (told)
        QVERIFY(m_script->messages()
                    .constFirst()
                    .text.startsWith(QStringLiteral("Filmato non disponibile: manca il file \"")
                                + m_program->file(QStringLiteral("Griglie.mp4"))));
    else
        QVERIFY(m_script->messages().isEmpty());
}

void TestMainWindow::ctrlDTogglesCompanyButton()
{
    showMainWindow();
    QVERIFY(!Form1->Button2->isVisible());
    // The key goes to the window itself, not to a box on it. The first press shows the button and
    // the second hides it again.
    QTest::keyClick(Form1, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(Form1->Button2->isVisible());
    QCOMPARE(Form1->Button2->text(), QStringLiteral("Carica ditta"));
    QTest::keyClick(Form1, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(!Form1->Button2->isVisible());
}

// "Opzioni" opens the options on their first page, listing this window's
// pages as the start pages; "Carica ditta" opens the company record.
void TestMainWindow::optionsAndCompanyOpen()
{
    showMainWindow();
    // The options are left on another page beforehand, so finding page 0 proves that the opening
    // went back to the first.
    frmOpzioni->PageControl1->setActivePageIndex(2);
    QStringList startPages;
    int page = -1;
    QTimer::singleShot(0, [&] {
        page = frmOpzioni->PageControl1->ActivePageIndex();
        for (int i = 0; i < frmOpzioni->ComboBox1->count(); ++i)
            startPages.append(frmOpzioni->ComboBox1->itemText(i));
        frmOpzioni->spdIndietro->click();
    });
    Form1->btnAttivitaOpzioni->click();
    QCOMPARE(page, 0);
    // The blanks after some names belong to the captions of the pages and must match exactly.
    QCOMPARE(startPages, QStringList({"Archivio  ", "Attività", "Stampe  ", "Storico  ", "Video"}));
    bool companyShown = false;
    QTimer::singleShot(0, [&] {
        companyShown = frmDitta->isVisible();
        frmDitta->close();
    });
    // The company button starts hidden, so it is brought up with Ctrl+D before it is clicked.
    QTest::keyClick(Form1, Qt::Key_D, Qt::ControlModifier);
    Form1->Button2->click();
    QVERIFY(companyShown);
}

namespace {

// Every caption of a form is shown whole; SCREENSHOT_PATH keeps a picture.
void checkReadable(QWidget *form, QWidget *part, const QString &name)
{
    // Lets pending layout work finish, since the widths compared below are final only after it.
    QCoreApplication::processEvents();
    // The size hint is the width a widget needs for its whole caption; if it is larger than the
    // actual width the text is cut. Hidden widgets are passed over.
    for (const QAbstractButton *button : part->findChildren<QAbstractButton *>())
        QVERIFY2(!button->isVisible() || button->sizeHint().width() <= button->width(), qPrintable(button->text()));
    for (const QLabel *label : part->findChildren<QLabel *>())
        QVERIFY2(!label->isVisible() || label->sizeHint().width() <= label->width(), qPrintable(label->text()));
    // The check covers the part, but the picture shows the whole form. With "shots/main" as the
    // variable, the page tabVideo is saved as "shots/main-tabVideo.png".
    const QString path = qEnvironmentVariable("SCREENSHOT_PATH");
    if (!path.isEmpty())
        QVERIFY(form->grab().save(path + QLatin1Char('-') + name + QStringLiteral(".png")));
}

} // namespace

// Every caption fits on every page and form. Set SCREENSHOT_PATH to keep a
// picture of each (under xvfb-run, as a desktop draws it).
void TestMainWindow::everyPageReadable()
{
    showMainWindow();
    // The pages take turns as the current one, because the widgets of a hidden page count as not
    // visible and would be passed over unchecked.
    for (int index = 0; index < Form1->pgcBarra->count(); ++index) {
        Form1->pgcBarra->setCurrentIndex(index);
        QWidget *page = Form1->pgcBarra->currentWidget();
        // A page without buttons would pass the check with nothing examined, so finding one is
        // required first.
        QVERIFY(!page->findChildren<ui::BitBtn *>().isEmpty());
        checkReadable(Form1, page, page->objectName());
    }
    checkReadable(Form1, Form1, Form1->objectName());
    frmRealizzazione->Show();
    checkReadable(frmRealizzazione, frmRealizzazione, frmRealizzazione->objectName());
    // Shown with show(), which returns at once, so the prompt can be examined without an answer
    // being queued.
    frmPass->show();
    checkReadable(frmPass, frmPass, frmPass->objectName());
    frmPass->hide();
    // Here the splash is made directly, since WinMain(), which shows it at start-up, is not run in
    // this test.
    TSplashForm splash;
    splash.show();
    checkReadable(&splash, &splash, splash.objectName());
}

// Supplies the main function with its application object and runs the slots of the class. The
// class is defined in a source file, not in a header, so the generated moc code has to be included
// below it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
