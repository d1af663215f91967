/*
 * Runs the start-up sequence of Avvio against a temporary program folder and database, then judges
 * it by the returned Esito, the recorded callbacks, the files left behind and SQL reads of the
 * database. Before each test init() builds new fixtures; the test then writes percorso.txt, rows
 * or a script, and only after that calls start(), which creates the Avvio object on first use. A
 * later start() in the same test reaches the same object, which is how a retry is tested.
 * NomeComputer, CompanyName, DatabasePath and ArchivePath are globals shared by the whole process,
 * and init() sets only the first two.
 */
#include "core/support/CoreFixture.h"

#include "app/Avvio.h"
#include "core/DB.h"
#include "platform/db/PasswordHash.h"
#include "platform/db/Workgroup.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QtTest>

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

} // namespace

class TestAvvio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test calls the _data function first, then runs the test of the same name once per row,
    // with init() and cleanup() around each row. No row sees the files or database changes of
    // another.
    void firstStartCreatesDefaultDatabase_data();
    void firstStartCreatesDefaultDatabase();
    void firstStartInAFolderNamedWithAnApostrophe();
    void configuredDatabaseMissingIsAnError();
    void startOnConfiguredDatabase();
    void updateScript_data();
    void updateScript();
    void failingUpdateScriptIsRolledBackAndRetried();
    void scriptEndingTheTransactionIsRefused_data();
    void scriptEndingTheTransactionIsRefused();
    void administratorPassword_data();
    void administratorPassword();
    void activationDuringPasswordPromptDoesNothing();
    void scratchRowsOfThisWorkstationOnly();
    void historyMarks_data();
    void historyMarks();
    void lavoraInRete_data();
    void lavoraInRete();

private:
    void pointAtTestDatabase();
    // The clock counts only on the call that creates m_avvio; later calls in the same test ignore
    // it.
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

// The expected text is the list of Branche descriptions in insertion order, joined by a bar, so it
// shows both that each statement ran once and that the order was kept.
void TestAvvio::updateScript_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two statements joined by one ;")
        << QByteArray("insert into Branche (Descrizione) values ('Cardiologia');"
                      "insert into Branche (Descrizione) values ('Neurologia')")
        << "Cardiologia|Neurologia";
    QTest::newRow("each followed by ; and a line break")
        << QByteArray("insert into Branche (Descrizione) values ('Cardiologia');\r\n"
                      "insert into Branche (Descrizione) values ('Neurologia');\r\n")
        << "Cardiologia|Neurologia";
    // A semicolon inside single or double quotes belongs to the value and must not split the
    // statement. The empty pieces left by the double semicolon and by the last one must be
    // skipped, not run as statements.
    QTest::newRow("empty pieces and ; inside literals")
        << QByteArray("insert into Branche (Descrizione) values ('Cardio;logia');;\r\n"
                      "insert into Branche (Descrizione) values (\"Neuro;logia\");  \r\n;")
        << "Cardio;logia|Neuro;logia";
    // Written by an editor of this system, or by an old Windows one.
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBFinsert into Branche (Descrizione) values ('Citt\xC3\xA0');")
        << QStringLiteral("Citt\u00E0");
    QTest::newRow("UTF-8 without one")
        << QByteArray("insert into Branche (Descrizione) values ('Citt\xC3\xA0')")
        << QStringLiteral("Citt\u00E0");
    // The lone byte E0 followed by a quote is not valid UTF-8, so the text has to be read as one
    // byte per character, where E0 is the same letter that the rows above write as C3 A0.
    QTest::newRow("one byte per character")
        << QByteArray("insert into Branche (Descrizione) values ('Citt\xE0')")
        << QStringLiteral("Citt\u00E0");
}

void TestAvvio::updateScript()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, expected);
    pointAtTestDatabase();
    // The script is looked for beside the database, not in the program folder.
    const QString scriptPath = m_database->folder() + QStringLiteral("SQLAggio.sql");
    QFile file(scriptPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script);
    // Closing writes out the buffered bytes and frees the file, which the start must read in full
    // and then delete.
    file.close();

    QCOMPARE(start(), Avvio::Esito::Completato);
    QVERIFY2(m_ui.errors.isEmpty(), qPrintable(m_ui.errors.join(u'\n')));
    QCOMPARE(m_database->scalar(QStringLiteral("select group_concat(Descrizione, '|') from "
                                               "(select Descrizione from Branche order by Id)")),
             expected);
    // A script that has succeeded must be gone, or the next start would insert its rows again.
    QVERIFY(!QFile::exists(scriptPath));
    QVERIFY(m_data->Connessione.Connected());
}

void TestAvvio::failingUpdateScriptIsRolledBackAndRetried()
{
    pointAtTestDatabase();
    const QString scriptPath = m_database->folder() + QStringLiteral("SQLAggio.sql");
    // The first two statements succeed, one changing rows and one changing the schema, and the
    // third names a table that does not exist. Both kinds of change must therefore be undone.
    const QByteArray failing = "insert into Branche (Descrizione) values ('Cardiologia');"
                               "alter table Branche add column Codice TEXT(10);"
                               "insert into TabellaAssente (Descrizione) values ('x');";
    // WriteOnly truncates, so the second, shorter script fully replaces the first; the file closes
    // when the lambda ends. A failed QVERIFY here leaves only the lambda, although the test is
    // still marked as failed.
    auto writeScript = [&](const QByteArray &script) {
        QFile file(scriptPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script);
    };
    writeScript(failing);
    // This row shows how far the start-up got: it survives a start that stops at the script and
    // disappears in one that completes.
    m_database->exec(QStringLiteral("insert into TempStampa (NomeComputer) values (%1)").arg(sqliteText(testWorkstation())));

    QCOMPARE(start(), Avvio::Esito::Fallito);
    QCOMPARE(m_ui.errors.size(), 1);
    QVERIFY2(m_ui.errors.first().contains(QStringLiteral("TabellaAssente")), qPrintable(m_ui.errors.first()));
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from Branche")), QStringLiteral("0"));
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from pragma_table_info('Branche') "
                                               "where name = 'Codice'")),
             QStringLiteral("0"));
    // The script must stay on disk after a failure, because the next activation reads it again.
    QVERIFY(QFile::exists(scriptPath));
    // The start-up stopped there: the scratch rows are still in place.
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from TempStampa")), QStringLiteral("1"));
    QVERIFY(!m_avvio->AvvioCompletato());

    // The next activation starts over and runs the mended script from its
    // first statement.
    writeScript(failing.left(failing.lastIndexOf("insert")));
    // The script was cut at its last "insert", which leaves the first insert and the alter table.
    // The same Avvio runs again, so a failed start must not block later ones.
    QCOMPARE(start(), Avvio::Esito::Completato);
    // One row, not two: had the first attempt kept its insert, the count would now be 2, and the
    // alter table would have failed on a column that already existed.
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from Branche")), QStringLiteral("1"));
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from pragma_table_info('Branche') "
                                               "where name = 'Codice'")),
             QStringLiteral("1"));
    QVERIFY(!QFile::exists(scriptPath));
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from TempStampa")), QStringLiteral("0"));
}

// The rows vary what can surround the keyword: letter case, leading blanks or line breaks, and
// comments of both styles. Savepoint statements are refused along with plain transaction ones.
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
}

// A statement that ends the script's transaction would leave the first
// part applied when a later one fails: such a script runs not at all.
void TestAvvio::scriptEndingTheTransactionIsRefused()
{
    QFETCH(QByteArray, statement);
    pointAtTestDatabase();
    const QString scriptPath = m_database->folder() + QStringLiteral("SQLAggio.sql");
    QFile file(scriptPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The tested statement stands between two harmless inserts. A count of 0 below proves that the
    // script was refused before its first statement, not stopped halfway.
    file.write("insert into Avvisi (Descrizione) values ('prima');" + statement
               + ";insert into Avvisi (Descrizione) values ('dopo');");
    file.close();

    QCOMPARE(start(), Avvio::Esito::Fallito);
    QCOMPARE(m_ui.errors.size(), 1);
    QVERIFY2(m_ui.errors.first().contains(QStringLiteral("transazione")), qPrintable(m_ui.errors.first()));
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from Avvisi")), QStringLiteral("0"));
    // The refused script is kept, like one that fails while running.
    QVERIFY(QFile::exists(scriptPath));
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

// Starts on the first database and then switches to another. The switch must be all or nothing:
// settings file, global path, connection, open tables and caption either all move to the new
// database or all stay on the old one.
void TestAvvio::lavoraInRete()
{
    QFETCH(QString, target);
    QFETCH(QString, password);
    QFETCH(bool, switched);
    pointAtTestDatabase();
    // The two databases differ in these values, which later tell which one the tables and the
    // caption were read from.
    m_database->exec(QStringLiteral("insert into Branche (Descrizione) values ('Prima'); "
                                    "update ditta set RagSoc = 'Prima Sede'"));
    QCOMPARE(start(), Avvio::Esito::Completato);

    TestDatabase other;
    other.exec(QStringLiteral("insert into Branche (Descrizione) values ('Seconda'); "
                              "update ditta set RagSoc = 'Seconda Sede'"));
    if (target == QLatin1String("protected"))
        other.exec(QStringLiteral("update opzioni set PasswordAmministratore = %1")
                       .arg(sqliteText(db::hashPassword(QStringLiteral("Segreta")))));
    if (target == QLatin1String("clear"))
        other.exec(QStringLiteral("update opzioni set PasswordAmministratore = 'Segreta'"));
    // Truncating leaves a file that exists at the right path but holds only plain text, so a mere
    // check for existence would not reject it.
    if (target == QLatin1String("text")) {
        QFile file(other.path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("questo non è un database\n");
    }
    // This target is still a valid database and fails only for the missing table, so a successful
    // opening is not enough to accept it.
    if (target == QLatin1String("notable"))
        other.exec(QStringLiteral("drop table Nazioni"));
    if (target == QLatin1String("noworkgroup"))
        QVERIFY(QFile::remove(other.folder() + QStringLiteral("zor.mdw")));
    m_ui.password = password;
    // Taken after the first start and before the switch, so that a refused switch can be checked
    // byte for byte.
    const QByteArray settingsBefore = m_program->read(QStringLiteral("percorso.txt"));

    QCOMPARE(m_avvio->LavoraInRete(other.path()), switched);
    const QString expectedPath = switched ? other.path() : m_database->path();
    QCOMPARE(m_program->read(QStringLiteral("percorso.txt")),
             switched ? other.path().toUtf8() + "\r\n" : settingsBefore);
    QCOMPARE(DatabasePath, expectedPath);
    QCOMPARE(m_data->Connessione.databasePath(), expectedPath);
    QCOMPARE(m_ui.errors.isEmpty(), switched);
    // Holds for both outcomes: after a refused switch the table must be open again on the first
    // database, where the current record reads "Prima".
    QVERIFY(m_data->TableBranche.Active());
    QCOMPARE(m_data->TableBranche.FieldByName(QStringLiteral("Descrizione"))->AsString(),
             switched ? QStringLiteral("Seconda") : QStringLiteral("Prima"));
    QCOMPARE(m_ui.caption, switched ? QStringLiteral("Tolvanera - Seconda Sede") : QStringLiteral("Tolvanera - Prima Sede"));
    // A clear password accepted during a switch is turned into a hash in the newly chosen
    // database, just as at start-up.
    if (target == QLatin1String("clear"))
        QVERIFY(db::verifyPassword(password, other.scalar(QStringLiteral("select PasswordAmministratore from opzioni"))));
    if (switched) {
        QCOMPARE(ArchivePath, other.path());
        QCOMPARE(m_ui.databasePath, other.path());
    }
}

// The guiless main creates a QCoreApplication, so no display is needed; this works because
// everything the user would see passes through the recorder's callbacks.
QTEST_GUILESS_MAIN(TestAvvio)
#include "tst_avvio.moc"
