#include "core/support/CoreFixture.h"

#include "app/Avvio.h"
#include "core/DB.h"
#include "platform/db/PasswordHash.h"
#include "platform/db/Workgroup.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QtTest>

#include <cstdio>

namespace {

// What the start-up showed the user, and the answer it gets to the
// password prompt.
struct UiRecorder {
    // Read when the prompt is answered, not when ui() is called, so a test may change it between
    // two operations of the same Avvio.
    QString password;
    int prompts = 0;
    QStringList messages;
    QStringList errors;
    QString databasePath;
    QString caption;
    // -1 means that no page was selected, which keeps that case apart from a real index such as 0.
    int startPage = -1;

    // The callbacks capture this recorder by address. It must therefore stay in place and outlive
    // the Avvio that receives them; init() assigns a new value into the same m_ui rather than
    // replacing the object.
    AvvioUi ui()
    {
        AvvioUi ui;
        ui.askPassword = [this] { ++prompts; return password; };
        ui.showMessage = [this](const QString &text) { messages.append(text); };
        ui.showError = [this](const QString &text) { errors.append(text); };
        ui.showDatabasePath = [this](const QString &path) { databasePath = path; };
        ui.setCaption = [this](const QString &text) { caption = text; };
        ui.selectStartPage = [this](int index) { startPage = index; };
        return ui;
    }
};

// A fixed clock keeps the history tests stable: with this date the current year starts on
// 01/01/2024, whatever day the tests run.
QDate fifteenthOfMarch2024() { return QDate(2024, 3, 15); }

// Set in the environment of this program started again as another
// workstation: its computer name.
const char WorkstationVariable[] = "TST_AVVIO_POSTAZIONE";

// This program as another workstation: the start-up once over the program
// folder of the environment, the errors it shows on the standard error,
// the outcome as the exit code (0 when completed).
int runAsWorkstation()
{
    NomeComputer = qEnvironmentVariable(WorkstationVariable);
    Tform_DB data;
    AvvioUi ui;
    ui.showError = [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    Avvio avvio(data, ui);
    return int(avvio.FormActivate());
}

} // namespace

class TestAvvio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartCreatesDefaultDatabase_data();
    void firstStartCreatesDefaultDatabase();
    void firstStartInAFolderNamedWithAnApostrophe();
    void configuredDatabaseMissingIsAnError();
    void startOnConfiguredDatabase();
    void updateScript_data();
    void updateScript();
    void failingUpdateScriptIsRolledBackAndRetriedAtTheNextStart();
    void scriptEndingTheTransactionIsRefused_data();
    void scriptEndingTheTransactionIsRefused();
    void twoWorkstationsStartingTogetherApplyTheScriptOnce();
    void administratorPassword_data();
    void administratorPassword();
    void activationDuringPasswordPromptDoesNothing();
    void failedStartIsNotRunAgainByLaterActivations();
    void emptyDatabaseFileIsRefused();
    void scratchRowsOfThisWorkstationOnly();
    void historyMarks_data();
    void historyMarks();
    void lavoraInRete_data();
    void lavoraInRete();

private:
    void pointAtTestDatabase();
    QString writeScript(const QByteArray &script);
    void restart();
    Avvio::Esito start(const Avvio::Clock &today = fifteenthOfMarch2024);

    std::unique_ptr<ProgramFolderFixture> m_program;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<Tform_DB> m_data;
    std::unique_ptr<Avvio> m_avvio;
    UiRecorder m_ui;
};

void TestAvvio::initTestCase()
{
    // Locale-dependent conversions through the default QLocale would otherwise follow the machine
    // that runs the tests.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

// NomeComputer has to be set before the start, because the scratch rows are selected by
// workstation name. CompanyName is emptied so that a name loaded by an earlier test cannot carry
// over into this one.
void TestAvvio::init()
{
    m_program = std::make_unique<ProgramFolderFixture>();
    m_database = std::make_unique<TestDatabase>();
    m_data = std::make_unique<Tform_DB>();
    NomeComputer = testWorkstation();
    CompanyName.clear();
    m_ui = UiRecorder();
    m_avvio.reset();
}

// Releases users before what they use: Avvio works on the data module, the data module holds a
// connection to the database, and the folders go last. Members would be destroyed in this order
// anyway at the end of the class, but here it must happen after each test.
void TestAvvio::cleanup()
{
    m_avvio.reset();
    m_data.reset();
    m_database.reset();
    m_program.reset();
}

// Must run before start(). With no path in percorso.txt the sequence takes the first-start branch
// and creates archivio.mdb in the program folder instead of opening the test database.
void TestAvvio::pointAtTestDatabase()
{
    m_program->write(QStringLiteral("percorso.txt"), m_database->path().toUtf8() + "\r\n");
}

QString TestAvvio::writeScript(const QByteArray &script)
{
    const QString path = m_database->folder() + QStringLiteral("SQLAggio.sql");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script) != script.size())
        qFatal("cannot write the update script");
    return path;
}

// The program started anew on the same folders.
void TestAvvio::restart()
{
    m_avvio.reset();
    m_data = std::make_unique<Tform_DB>();
    NomeComputer = testWorkstation();
}

Avvio::Esito TestAvvio::start(const Avvio::Clock &today)
{
    // Created late so that a test can finish its preparation first, or put its own Avvio in
    // m_avvio with other callbacks. An existing object is kept, with whatever state its last
    // activation left.
    if (!m_avvio)
        m_avvio = std::make_unique<Avvio>(*m_data, m_ui.ui(), today);
    return m_avvio->FormActivate();
}

void TestAvvio::firstStartCreatesDefaultDatabase_data()
{
    QTest::addColumn<bool>("withSettingsFile");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no percorso.txt") << false << QByteArray();
    // A file that exists but holds only white space must count as no path at all, not as a
    // configured path that is missing.
    QTest::newRow("percorso.txt of blanks") << true << QByteArray("  \r\n \t \r\n");
}

void TestAvvio::firstStartCreatesDefaultDatabase()
{
    QFETCH(bool, withSettingsFile);
    QFETCH(QByteArray, content);
    if (withSettingsFile)
        m_program->write(QStringLiteral("percorso.txt"), content);

    QCOMPARE(start(), Avvio::Esito::Completato);
    QVERIFY2(m_ui.errors.isEmpty(), qPrintable(m_ui.errors.join(u'\n')));

    // The comparisons are case-sensitive, so DatabasePath is expected with a small a and
    // ArchivePath with a capital one. The same path must also be written back to percorso.txt,
    // ending in CR LF, so that the next start finds it configured.
    const QString defaultPath = m_program->file(QStringLiteral("archivio.mdb"));
    QCOMPARE(m_program->read(QStringLiteral("percorso.txt")), defaultPath.toUtf8() + "\r\n");
    QCOMPARE(DatabasePath, defaultPath);
    QCOMPARE(m_ui.databasePath, defaultPath);
    QCOMPARE(ArchivePath, m_program->file(QStringLiteral("Archivio.mdb")));
    QVERIFY(QFile::exists(defaultPath));
    // The installation account opens it: the workgroup file was made too.
    db::checkWorkgroupAccount(m_program->file(QStringLiteral("zor.mdw")), TestDatabase::account(),
                              TestDatabase::account());
    // The new database must already hold its single options row, not just empty tables.
    QCOMPARE(m_data->TableOpzioni.RecordCount(), 1);
    QCOMPARE(m_ui.caption, QStringLiteral("Tolvanera - "));
    // No help file in this program folder: the plain message, and on.
    QCOMPARE(m_ui.messages, QStringList{QStringLiteral("File di Help non Trovato\n")
                                        + m_program->file(QStringLiteral("Tolvanera.chm"))});
    QVERIFY(m_avvio->AvvioCompletato());
}

// Italian folder names often hold an apostrophe; it must reach the
// connection as part of the path, and the account never into a message.
void TestAvvio::firstStartInAFolderNamedWithAnApostrophe()
{
    // The trailing slash is needed because file names are appended directly to this string.
    const QString folder = m_program->file(QStringLiteral("Studio dell'Anna/"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(m_program->file(QStringLiteral("Tolvanera.ini")), folder + QStringLiteral("Tolvanera.ini")));
    // Redirects the program folder after the fixture is built but before the start, so the default
    // database is created inside the folder with the apostrophe.
    qputenv("TOLVANERA_PROGRAM_FOLDER", folder.toUtf8());

    const Avvio::Esito esito = start();
    // The errors are checked before the result, so a failure prints the message shown to the user
    // and not just two differing enum values.
    QVERIFY2(m_ui.errors.isEmpty(), qPrintable(m_ui.errors.join(u'\n')));
    QCOMPARE(esito, Avvio::Esito::Completato);
    QCOMPARE(DatabasePath, folder + QStringLiteral("archivio.mdb"));
    // The path is read back from the connection itself: an apostrophe taken as a closing quote
    // would cut it short, and one left doubled would lengthen it.
    QCOMPARE(m_data->Connessione.databasePath(), DatabasePath);
    QCOMPARE(m_data->TableOpzioni.RecordCount(), 1);
}

// A configured path that leads nowhere is reported, never replaced. Neither the missing file nor a
// default archive may appear, since a new empty database would hide the wrong setting from the
// user.
void TestAvvio::configuredDatabaseMissingIsAnError()
{
    const QString missing = m_program->file(QStringLiteral("dati/archivio.mdb"));
    m_program->write(QStringLiteral("percorso.txt"), missing.toUtf8() + "\r\n");

    QCOMPARE(start(), Avvio::Esito::Fallito);
    QCOMPARE(m_ui.errors.size(), 1);
    QVERIFY2(m_ui.errors.first().contains(QStringLiteral("non esiste")), qPrintable(m_ui.errors.first()));
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!QFile::exists(m_program->file(QStringLiteral("archivio.mdb"))));
    QVERIFY(!m_avvio->AvvioCompletato());
}

void TestAvvio::startOnConfiguredDatabase()
{
    m_database->exec(QStringLiteral("update ditta set RagSoc = 'Studio Medico Rossi'; "
                                    "update opzioni set TabIniziale = 3"));
    // The blanks on both sides of the path must be trimmed: DatabasePath is compared with the bare
    // path below.
    m_program->write(QStringLiteral("percorso.txt"), "  " + m_database->path().toUtf8() + "  \r\n");

    QCOMPARE(start(), Avvio::Esito::Completato);
    QCOMPARE(DatabasePath, m_database->path());
    QCOMPARE(m_ui.caption, QStringLiteral("Tolvanera - Studio Medico Rossi"));
    QCOMPARE(m_ui.startPage, 3);
    QCOMPARE(m_ui.prompts, 0);
    for (db::Dataset *dataset : {&m_data->Table1, &m_data->TablePazienti, &m_data->TableTempAvvisi,
                                 &m_data->TableVisualizzaGruppiEsami_Righe})
        QVERIFY(dataset->Active());
}

void TestAvvio::updateScript_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two statements joined by one ;")
        << QByteArray("insert into TipologiaCalendario (Descrizione) values ('Cardiologia');"
                      "insert into TipologiaCalendario (Descrizione) values ('Neurologia')")
        << "Cardiologia|Neurologia";
    QTest::newRow("each followed by ; and a line break")
        << QByteArray("insert into TipologiaCalendario (Descrizione) values ('Cardiologia');\r\n"
                      "insert into TipologiaCalendario (Descrizione) values ('Neurologia');\r\n")
        << "Cardiologia|Neurologia";
    QTest::newRow("empty pieces and ; inside literals")
        << QByteArray("insert into TipologiaCalendario (Descrizione) values ('Cardio;logia');;\r\n"
                      "insert into TipologiaCalendario (Descrizione) values (\"Neuro;logia\");  \r\n;")
        << "Cardio;logia|Neuro;logia";
    // Written by an editor of this system, or by an old Windows one.
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBFinsert into TipologiaCalendario (Descrizione) values ('Citt\xC3\xA0');")
        << QStringLiteral("Citt\u00E0");
    QTest::newRow("UTF-8 without one")
        << QByteArray("insert into TipologiaCalendario (Descrizione) values ('Citt\xC3\xA0')")
        << QStringLiteral("Citt\u00E0");
    QTest::newRow("one byte per character")
        << QByteArray("insert into TipologiaCalendario (Descrizione) values ('Citt\xE0')")
        << QStringLiteral("Citt\u00E0");
    QTest::newRow("apostrophes and ; in comments")
        << QByteArray("-- aggiunge l'avviso; poi la tipologia\r\n"
                      "insert into TipologiaCalendario (Descrizione) values ('Cardiologia'); /* l'ultima; */\r\n"
                      "insert into TipologiaCalendario (Descrizione) values ('Neurologia') -- fine")
        << "Cardiologia|Neurologia";
    QTest::newRow("a bracketed name with an apostrophe")
        << QByteArray("insert into TipologiaCalendario ([Descrizione]) select 'Cardiologia' as [l'x];")
        << "Cardiologia";
    QTest::newRow("a trigger with BEGIN ... END")
        << QByteArray("CREATE TRIGGER NuovoAvviso AFTER INSERT ON Avvisi BEGIN\r\n"
                      "  insert into TipologiaCalendario (Descrizione) values (NEW.Descrizione & ' (avviso)');\r\n"
                      "END;\r\n"
                      "insert into Avvisi (Descrizione) values ('Richiamo');")
        << "Richiamo (avviso)";
}

void TestAvvio::updateScript()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, expected);
    pointAtTestDatabase();
    const QString scriptPath = writeScript(script);

    const Avvio::Esito esito = start();
    QVERIFY2(m_ui.errors.isEmpty(), qPrintable(m_ui.errors.join(u'\n')));
    QCOMPARE(esito, Avvio::Esito::Completato);
    QCOMPARE(m_database->scalar(QStringLiteral("select group_concat(Descrizione, '|') from "
                                               "(select Descrizione from TipologiaCalendario order by Id)")),
             expected);
    QVERIFY(!QFile::exists(scriptPath));
    QVERIFY(m_data->Connessione.Connected());
}

void TestAvvio::failingUpdateScriptIsRolledBackAndRetriedAtTheNextStart()
{
    pointAtTestDatabase();
    const QByteArray failing = "insert into TipologiaCalendario (Descrizione) values ('Cardiologia');"
                               "alter table TipologiaCalendario add column Codice TEXT(10);"
                               "insert into TabellaAssente (Descrizione) values ('x');";
    const QString scriptPath = writeScript(failing);
    m_database->exec(QStringLiteral("insert into TempStampa (NomeComputer) values (%1)").arg(sqliteText(testWorkstation())));

    QCOMPARE(start(), Avvio::Esito::Fallito);
    QCOMPARE(m_ui.errors.size(), 1);
    QVERIFY2(m_ui.errors.first().contains(QStringLiteral("TabellaAssente")), qPrintable(m_ui.errors.first()));
    QVERIFY2(m_ui.errors.first().contains(QStringLiteral("al prossimo avvio")), qPrintable(m_ui.errors.first()));
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from TipologiaCalendario")), QStringLiteral("0"));
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from pragma_table_info('TipologiaCalendario') "
                                               "where name = 'Codice'")),
             QStringLiteral("0"));
    QVERIFY(QFile::exists(scriptPath));
    QCOMPARE(QDir(m_database->folder()).entryList({QStringLiteral("SQLAggio*")}), QStringList{QStringLiteral("SQLAggio.sql")});
    // The start-up stopped there: the scratch rows are still in place.
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from TempStampa")), QStringLiteral("1"));
    QVERIFY(!m_avvio->AvvioCompletato());

    // The next start runs the mended script from its first statement.
    writeScript(failing.left(failing.lastIndexOf("insert")));
    restart();
    QCOMPARE(start(), Avvio::Esito::Completato);
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from TipologiaCalendario")), QStringLiteral("1"));
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from pragma_table_info('TipologiaCalendario') "
                                               "where name = 'Codice'")),
             QStringLiteral("1"));
    QVERIFY(QDir(m_database->folder()).entryList({QStringLiteral("SQLAggio*")}).isEmpty());
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from TempStampa")), QStringLiteral("0"));
}

void TestAvvio::scriptEndingTheTransactionIsRefused_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::newRow("commit") << QByteArray("COMMIT");
    QTest::newRow("lower case, blanks") << QByteArray("\n  commit transaction ");
    QTest::newRow("begin") << QByteArray("BEGIN TRANSACTION");
    QTest::newRow("end") << QByteArray("end");
    QTest::newRow("after a comment") << QByteArray("-- chiude\n/* e annulla */ ROLLBACK");
    QTest::newRow("savepoint") << QByteArray("SAVEPOINT prima");
    QTest::newRow("release") << QByteArray("RELEASE prima");
    // A quote inside a bracketed name once hid the COMMIT from the check,
    // and the engine then committed the first insert at every start.
    QTest::newRow("after a bracketed name with an apostrophe")
        << QByteArray("select 1 as [l'x]; COMMIT; insert into TabellaInesistente values (1)");
}

// A statement that ends the script's transaction would leave the first
// part applied when a later one fails: such a script runs not at all.
void TestAvvio::scriptEndingTheTransactionIsRefused()
{
    QFETCH(QByteArray, statement);
    pointAtTestDatabase();
    const QString scriptPath = writeScript("insert into Avvisi (Descrizione) values ('prima');" + statement
                                           + ";insert into Avvisi (Descrizione) values ('dopo');");

    // Refused at this start and at the next: never applied in part.
    for (int run = 0; run < 2; ++run) {
        restart();
        m_ui.errors.clear();
        QCOMPARE(start(), Avvio::Esito::Fallito);
        QCOMPARE(m_ui.errors.size(), 1);
        QVERIFY2(m_ui.errors.first().contains(QStringLiteral("transazione")), qPrintable(m_ui.errors.first()));
        QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from Avvisi")), QStringLiteral("0"));
        QVERIFY(QFile::exists(scriptPath));
    }
}

// Two workstations opening at the same time over one script (the usual
// case after an update is placed): one applies it, the other leaves it.
// The script holds the write lock a while, so that the second reaches it
// while the first still runs it.
void TestAvvio::twoWorkstationsStartingTogetherApplyTheScriptOnce()
{
    pointAtTestDatabase();
    writeScript("insert into Avvisi (Descrizione) values ('una volta');\r\n"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000000) "
                "SELECT count(*) FROM n;\r\n");
    QProcess workstations[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(WorkstationVariable), QStringLiteral("PC%1").arg(i + 1));
        workstations[i].setProcessEnvironment(environment);
    }
    for (QProcess &workstation : workstations)
        workstation.start(QCoreApplication::applicationFilePath(), {});
    for (QProcess &workstation : workstations) {
        QVERIFY(workstation.waitForFinished(60000));
        QVERIFY2(workstation.exitCode() == int(Avvio::Esito::Completato),
                 workstation.readAllStandardError().constData());
        QCOMPARE(workstation.readAllStandardError(), QByteArray());
    }
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from Avvisi where Descrizione = 'una volta'")),
             QStringLiteral("1"));
    QVERIFY(QDir(m_database->folder()).entryList({QStringLiteral("SQLAggio*")}).isEmpty());
}

// A stored value may be absent, a hash, or a clear password from older data. The prompts column
// also fixes that a wrong answer ends the attempt: one question, with no second try.
void TestAvvio::administratorPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<bool>("accepted");
    const QString hash = db::hashPassword(QStringLiteral("Segreta"));
    QTest::newRow("none set") << QString() << QString() << 0 << true;
    QTest::newRow("hash, right") << hash << "Segreta" << 1 << true;
    QTest::newRow("hash, letter case differs") << hash << "segreta" << 1 << false;
    QTest::newRow("hash, empty answer") << hash << QString() << 1 << false;
    QTest::newRow("old clear value, right") << "Segreta" << "Segreta" << 1 << true;
    QTest::newRow("old clear value, wrong") << "Segreta" << "Segret" << 1 << false;
}

void TestAvvio::administratorPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(int, prompts);
    QFETCH(bool, accepted);
    pointAtTestDatabase();
    // A null QString becomes the SQL word null, so the "none set" row stores no value rather than
    // an empty text.
    m_database->exec(QStringLiteral("update opzioni set PasswordAmministratore = %1; "
                                    "insert into TempStampa (NomeComputer) values (%2)")
                         .arg(stored.isNull() ? QStringLiteral("null") : sqliteText(stored),
                              sqliteText(testWorkstation())));
    m_ui.password = typed;

    QCOMPARE(start(), accepted ? Avvio::Esito::Completato : Avvio::Esito::PasswordErrata);
    QCOMPARE(m_ui.prompts, prompts);
    // A refusal must also close the connection, which had to be open to read the stored password.
    QCOMPARE(m_data->Connessione.Connected(), accepted);
    // A refused start changes no row.
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from TempStampa")),
             accepted ? QStringLiteral("0") : QStringLiteral("1"));
    const QString now = m_database->scalar(QStringLiteral("select PasswordAmministratore from opzioni"));
    // The stored value stays as it was when there is none, when it is already a hash, or when the
    // answer was wrong. Only a clear value answered correctly is replaced by its hash, and that
    // hash must still accept the same password.
    if (stored.isEmpty() || db::isPasswordHash(stored) || !accepted) {
        QCOMPARE(now, stored);
    } else {
        QVERIFY(db::isPasswordHash(now));
        QVERIFY(db::verifyPassword(typed, now));
    }
}

// Closing the modal prompt activates the main window again; that nested
// activation must not start a second sequence.
void TestAvvio::activationDuringPasswordPromptDoesNothing()
{
    pointAtTestDatabase();
    m_database->exec(QStringLiteral("update opzioni set PasswordAmministratore = %1")
                         .arg(sqliteText(db::hashPassword(QStringLiteral("Segreta")))));
    AvvioUi ui = m_ui.ui();
    QList<Avvio::Esito> nested;
    // Calls FormActivate() while the outer call is still waiting for the password. The lambda
    // reads m_avvio by reference, so it may be written before the object exists.
    ui.askPassword = [&] {
        nested.append(m_avvio->FormActivate());
        return QStringLiteral("Segreta");
    };
    // Built here because start() would hand over the recorder's plain prompt instead of the one
    // above.
    m_avvio = std::make_unique<Avvio>(*m_data, ui, fifteenthOfMarch2024);

    QCOMPARE(m_avvio->FormActivate(), Avvio::Esito::Completato);
    // Exactly one entry: a nested call that began its own sequence would prompt again and add
    // more.
    QCOMPARE(nested, QList<Avvio::Esito>{Avvio::Esito::InCorso});
    QVERIFY(m_avvio->AvvioCompletato());
}

// A failed start-up, then a switch to a database with its own password:
// the prompt is asked once, by the switch, and no activation after it (the
// prompt closing, a modal form closing) runs the start-up again.
void TestAvvio::failedStartIsNotRunAgainByLaterActivations()
{
    m_program->write(QStringLiteral("percorso.txt"), m_program->file(QStringLiteral("manca/archivio.mdb")).toUtf8() + "\r\n");
    m_database->exec(QStringLiteral("update opzioni set PasswordAmministratore = %1")
                         .arg(sqliteText(db::hashPassword(QStringLiteral("Segreta")))));
    AvvioUi ui = m_ui.ui();
    QList<Avvio::Esito> nested;
    ui.askPassword = [&] {
        ++m_ui.prompts;
        nested.append(m_avvio->FormActivate());
        return QStringLiteral("Segreta");
    };
    m_avvio = std::make_unique<Avvio>(*m_data, ui, fifteenthOfMarch2024);
    QCOMPARE(m_avvio->FormActivate(), Avvio::Esito::Fallito);
    QCOMPARE(m_ui.errors.size(), 1);

    QVERIFY(m_avvio->LavoraInRete(m_database->path()));
    QCOMPARE(m_avvio->FormActivate(), Avvio::Esito::Fallito);
    QCOMPARE(m_ui.prompts, 1);
    QCOMPARE(nested, QList<Avvio::Esito>{Avvio::Esito::Fallito});
    QCOMPARE(m_ui.errors.size(), 1);
    QCOMPARE(m_data->Connessione.databasePath(), m_database->path());
    QCOMPARE(m_program->read(QStringLiteral("percorso.txt")), m_database->path().toUtf8() + "\r\n");
}

// A failed copy leaves a file of 0 bytes: the engine would take it for an
// empty database and fill it; the start-up names it and leaves it empty.
void TestAvvio::emptyDatabaseFileIsRefused()
{
    pointAtTestDatabase();
    QFile file(m_database->path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    writeScript("create table Nuova (Id INTEGER);");

    QCOMPARE(start(), Avvio::Esito::Fallito);
    QCOMPARE(m_ui.errors.size(), 1);
    QVERIFY2(m_ui.errors.first().contains(QStringLiteral("non è un database di questo sistema")),
             qPrintable(m_ui.errors.first()));
    QCOMPARE(QFileInfo(m_database->path()).size(), 0);
}

void TestAvvio::scratchRowsOfThisWorkstationOnly()
{
    pointAtTestDatabase();
    // Both workstations get identical rows, so only the name can decide which are deleted. One
    // arg() call is enough, as it replaces every %1 in the text.
    for (const QString &name : {testWorkstation(), otherWorkstation()}) {
        const QString n = sqliteText(name);
        m_database->exec(QStringLiteral(
            "insert into TempStampa (NomeComputer) values (%1);"
            "insert into TempoEtichette (NomeComputer) values (%1);"
            "insert into TempoEtichetteStatiche (NomeComputer) values (%1);"
            "insert into TempAvvisi (NomeComputer, Testo) values (%1, 'campagna vecchia');"
            "insert into TempAvvisiPazienti (NomeComputer, Paziente_ID) values (%1, 1);")
                             .arg(n));
    }

    QCOMPARE(start(), Avvio::Esito::Completato);
    const QString mine = sqliteText(testWorkstation());
    // TempAvvisi is left out of this list because its row is recreated rather than just deleted,
    // and is checked separately.
    for (const char *table : {"TempStampa", "TempoEtichette", "TempoEtichetteStatiche", "TempAvvisiPazienti"}) {
        QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from %1 where NomeComputer = %2")
                                        .arg(QLatin1String(table), mine)),
                 QStringLiteral("0"));
        // The literal must equal what otherWorkstation() returns, or the count would be 0.
        QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from %1 where NomeComputer = 'ALTRA'")
                                        .arg(QLatin1String(table))),
                 QStringLiteral("1"));
    }
    // This workstation's campaign row is made anew, empty.
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) || '|' || ifnull(max(Testo), 'vuoto') "
                                               "from TempAvvisi where NomeComputer = %1").arg(mine)),
             QStringLiteral("1|vuoto"));
    QCOMPARE(m_database->scalar(QStringLiteral("select Testo from TempAvvisi where NomeComputer = 'ALTRA'")),
             QStringLiteral("campagna vecchia"));
    // The table now holds two rows, one per workstation, so a count of 1 shows that the dataset is
    // limited to this one.
    QCOMPARE(m_data->TableTempAvvisi.RecordCount(), 1);
    QCOMPARE(m_data->TableTempAvvisi.FieldByName(QStringLiteral("NomeComputer"))->AsString(), testWorkstation());
}

// The limit is the start of the clock's year, here 01/01/2024. The concluded column matters only
// for Calendario; before and after are the values of Storico around the start.
void TestAvvio::historyMarks_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("concluded");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::newRow("plan of 31/12/2023 goes into history") << "PianoLavoro" << "2023-12-31 00:00:00" << false << false << true;
    // Guards the end of the last day: a comparison with midnight of 31/12/2023 would miss this
    // time, while "before 01/01/2024" includes it.
    QTest::newRow("plan of 31/12/2023 late in the day") << "PianoLavoro" << "2023-12-31 23:59:59" << false << false << true;
    QTest::newRow("plan of 01/01/2024 leaves history") << "PianoLavoro" << "2024-01-01 00:00:00" << false << true << false;
    QTest::newRow("open entry of 10/06/2023 stays out") << "Calendario" << "2023-06-10 09:00:00" << false << false << false;
    QTest::newRow("concluded entry of 10/06/2023 goes in") << "Calendario" << "2023-06-10 09:00:00" << true << false << true;
    QTest::newRow("open entry of 01/02/2024 leaves history") << "Calendario" << "2024-02-01 09:00:00" << false << true << false;
    // For concluded entries of the current year the mark is left alone, so this row stays at 1 and
    // the next one stays at 0.
    QTest::newRow("concluded entry of this year keeps its mark") << "Calendario" << "2024-02-01 09:00:00" << true << true << true;
    QTest::newRow("concluded entry of this year, unmarked") << "Calendario" << "2024-02-01 09:00:00" << true << false << false;
}

void TestAvvio::historyMarks()
{
    QFETCH(QString, table);
    QFETCH(QString, date);
    QFETCH(bool, concluded);
    QFETCH(bool, before);
    QFETCH(bool, after);
    pointAtTestDatabase();
    if (table == QLatin1String("Calendario"))
        m_database->exec(QStringLiteral("insert into Calendario (Data, Conclusa, Storico) values ('%1', %2, %3)")
                             .arg(date).arg(int(concluded)).arg(int(before)));
    else
        m_database->exec(QStringLiteral("insert into PianoLavoro (Data, Storico) values ('%1', %2)")
                             .arg(date).arg(int(before)));

    QCOMPARE(start(), Avvio::Esito::Completato);
    // The table holds just the inserted row, so the value read can only be its own.
    QCOMPARE(m_database->scalar(QStringLiteral("select Storico from %1").arg(table)), QString::number(int(after)));
}

void TestAvvio::lavoraInRete_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("switched");
    QTest::newRow("good database") << "good" << QString() << true;
    QTest::newRow("its password given") << "protected" << "Segreta" << true;
    QTest::newRow("its password wrong") << "protected" << "altro" << false;
    QTest::newRow("its old clear password given") << "clear" << "Segreta" << true;
    QTest::newRow("not a database") << "text" << QString() << false;
    QTest::newRow("no workgroup file") << "noworkgroup" << QString() << false;
    QTest::newRow("a shared list's table missing") << "notable" << QString() << false;
}

void TestAvvio::lavoraInRete()
{
    QFETCH(QString, target);
    QFETCH(QString, password);
    QFETCH(bool, switched);
    pointAtTestDatabase();
    m_database->exec(QStringLiteral("insert into TipologiaCalendario (Descrizione) values ('Prima'); "
                                    "update ditta set RagSoc = 'Prima Sede'"));
    QCOMPARE(start(), Avvio::Esito::Completato);

    TestDatabase other;
    other.exec(QStringLiteral("insert into TipologiaCalendario (Descrizione) values ('Seconda'); "
                              "update ditta set RagSoc = 'Seconda Sede'"));
    if (target == QLatin1String("protected"))
        other.exec(QStringLiteral("update opzioni set PasswordAmministratore = %1")
                       .arg(sqliteText(db::hashPassword(QStringLiteral("Segreta")))));
    if (target == QLatin1String("clear"))
        other.exec(QStringLiteral("update opzioni set PasswordAmministratore = 'Segreta'"));
    if (target == QLatin1String("text")) {
        QFile file(other.path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("questo non è un database\n");
    }
    if (target == QLatin1String("notable"))
        other.exec(QStringLiteral("drop table Nazioni"));
    if (target == QLatin1String("noworkgroup"))
        QVERIFY(QFile::remove(other.folder() + QStringLiteral("zor.mdw")));
    m_ui.password = password;
    const QByteArray settingsBefore = m_program->read(QStringLiteral("percorso.txt"));

    QCOMPARE(m_avvio->LavoraInRete(other.path()), switched);
    const QString expectedPath = switched ? other.path() : m_database->path();
    QCOMPARE(m_program->read(QStringLiteral("percorso.txt")),
             switched ? other.path().toUtf8() + "\r\n" : settingsBefore);
    QCOMPARE(DatabasePath, expectedPath);
    QCOMPARE(m_data->Connessione.databasePath(), expectedPath);
    QCOMPARE(m_ui.errors.isEmpty(), switched);
    QVERIFY(m_data->TableTipologiaCalendario.Active());
    QCOMPARE(m_data->TableTipologiaCalendario.FieldByName(QStringLiteral("Descrizione"))->AsString(),
             switched ? QStringLiteral("Seconda") : QStringLiteral("Prima"));
    QCOMPARE(m_ui.caption, switched ? QStringLiteral("Tolvanera - Seconda Sede") : QStringLiteral("Tolvanera - Prima Sede"));
    if (target == QLatin1String("clear"))
        QVERIFY(db::verifyPassword(password, other.scalar(QStringLiteral("select PasswordAmministratore from opzioni"))));
    if (switched) {
        QCOMPARE(ArchivePath, other.path());
        QCOMPARE(m_ui.databasePath, other.path());
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(WorkstationVariable))
        return runAsWorkstation();
    TestAvvio test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_avvio.moc"
