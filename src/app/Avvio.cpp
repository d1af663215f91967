#include "app/Avvio.h"

#include "core/DB.h"
#include "core/codecs/Windows1252.h"
#include "core/helpers/HelperError.h"
#include "core/helpers/JetConnectionString.h"
#include "core/helpers/ProgramSettings.h"
#include "core/helpers/TextHelpers.h"
#include "platform/db/DbError.h"
#include "platform/db/PasswordHash.h"
#include "core/schema/SystemTables.h"
#include "platform/db/Workgroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>

namespace {

template <typename Callback, typename... Args>
void notify(const Callback &callback, Args &&...args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The update script's text as the system's editors write it: UTF-8, its
// byte-order mark dropped. A file that is no valid UTF-8 comes from an older
// Windows editor, in its code page (Windows-1252: its quotes and euro sign
// are no control characters).
QString readUpdateScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HelperError(QStringLiteral("Impossibile leggere il file \"%1\".").arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? FromWindows1252(bytes) : text;
}

// Several workstations start together over one script: the first to
// rename it to a name of its own runs it, the others find it gone and leave
// it alone. The rename is the file system's own atomic step (on a share
// too), so exactly one workstation wins. Empty when another one won; throws
// HelperError when the script is there but cannot be renamed.
QString takeUpdateScript(const QString &path)
{
    QString workstation = NomeComputer;
    workstation.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString taken = QStringLiteral("%1.in-esecuzione-%2-%3")
                              .arg(path, workstation)
                              .arg(QCoreApplication::applicationPid());
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(taken).constData()) == 0)
        return taken;
    const int failure = errno;
    if (failure == ENOENT)
        return {};
    throw HelperError(QStringLiteral("Lo script di aggiornamento \"%1\" non può essere preso in carico (%2): nessuna "
                                     "modifica è stata applicata; controllare i permessi della cartella.")
                          .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(failure))));
}

// A script that did not run goes back under its name for the next start;
// false when it cannot (a new script was placed there meanwhile).
bool putBackUpdateScript(const QString &taken, const QString &path)
{
    return QFile::rename(taken, path);
}

// The history marks: concluded calendar entries and every work plan of past
// years go into history; not-concluded entries and plans of this year on
// come out of it.
QStringList historyStatements(int year)
{
    const QString boundary = QStringLiteral("01/01/%1#").arg(year);
    QStringList statements;
    for (const char *literal : {
             "UPDATE Calendario SET Storico = true where Conclusa=true and Storico = false and Data < #",
             "UPDATE Calendario SET Storico = false where Conclusa=false and Storico = true and Data >= #",
             "UPDATE PianoLavoro SET Storico = true where Storico = false and Data < #",
             "UPDATE PianoLavoro SET Storico = false where Storico = true and Data >= #",
         })
        statements.append(QString::fromLatin1(literal) + boundary);
    return statements;
}

} // namespace

bool AdministratorPasswordAccepted(db::Dataset &opzioni, const std::function<QString()> &askPassword)
{
    db::Field *password = opzioni.FieldByName(QStringLiteral("PasswordAmministratore"));
    const QString stored = password->AsString();
    if (stored.isEmpty())
        return true;
    const QString typed = askPassword ? askPassword() : QString();
    if (db::isPasswordHash(stored))
        return db::verifyPassword(typed, stored);
    // An older database keeps the password as typed. Hashing it first lets
    // the comparison run in constant time, and the hash is what is stored
    // from now on.
    const QString hash = db::hashPassword(stored);
    if (!db::verifyPassword(typed, hash))
        return false;
    opzioni.Edit();
    password->SetValue(hash);
    opzioni.Post();
    return true;
}

Avvio::Avvio(Tform_DB &data, AvvioUi ui, Clock today)
    : m_data(data), m_ui(std::move(ui)), m_today(std::move(today))
{
}

Avvio::Esito Avvio::FormActivate()
{
    if (m_running)
        return Esito::InCorso;
    if (!m_esito) {
        m_running = true;
        m_esito = runOnce();
        m_running = false;
    }
    notify(m_ui.setBusyCursor, false);
    return *m_esito;
}

// The start-up runs once per run of the program, whatever its outcome: a
// failed one is not retried when a form closes (the update script would run
// again, the password be asked again); "Lavora in Rete" and the next start
// are the ways on.
Avvio::Esito Avvio::runOnce()
{
    try {
        if (!runSequence())
            return Esito::PasswordErrata;
    } catch (const std::exception &error) {
        notify(m_ui.setBusyCursor, false);
        showError(errorText(error));
        return Esito::Fallito;
    }
    return Esito::Completato;
}

// False when the administrator password was refused: the connection is
// then closed and nothing else has run.
bool Avvio::runSequence()
{
    notify(m_ui.showDatabasePath, QString());
    readDatabasePath();
    ArchivePath = DatabaseFolder(DatabasePath) + QStringLiteral("Archivio.mdb");
    checkHelpFile();
    ConnectionString = JetConnectionString(DatabasePath, WorkgroupAccount(ProgramFolder()));
    connectTo(ConnectionString);
    runUpdateScript();

    m_data.TableOpzioni.Open();
    if (!AdministratorPasswordAccepted(m_data.TableOpzioni, m_ui.askPassword)) {
        m_data.Connessione.Close();
        return false;
    }

    notify(m_ui.setBusyCursor, true);
    deleteScratchRows();
    updateHistoryMarks();
    if (!m_data.Connessione.Connected())
        m_data.Connessione.Open();
    m_data.cmdConnessioneClick();
    db::Field *company = m_data.Table12.FieldByName(QStringLiteral("RagSoc"));
    if (!company->IsNull())
        CompanyName = company->AsString();
    notify(m_ui.setCaption, caption());
    notify(m_ui.restoreGridLayouts);
    notify(m_ui.selectStartPage, m_data.TableOpzioni.FieldByName(QStringLiteral("TabIniziale"))->AsInteger());
    m_data.cmdFiltriClick();
    return true;
}

// percorso.txt names the database; without a path in it this is a fresh
// installation, which gets the default database in the program folder. The
// default database is made before percorso.txt names it, so that a failed
// creation is tried again at the next start rather than taken for a
// configured database gone missing.
void Avvio::readDatabasePath()
{
    const QString programFolder = ProgramFolder();
    const QFileInfo settingsFile(programFolder + QStringLiteral("percorso.txt"));
    const bool settingsFileExisted = settingsFile.exists();
    if (settingsFileExisted && !settingsFile.isReadable())
        throw HelperError(QStringLiteral("Impossibile leggere il file \"%1\".")
                              .arg(QDir::toNativeSeparators(settingsFile.filePath())));
    DatabasePath = ReadDatabasePath(programFolder);
    if (DatabasePath.isEmpty()) {
        DatabasePath = programFolder + QStringLiteral("archivio.mdb");
        if (!QFileInfo::exists(DatabasePath))
            createDefaultDatabase(WorkgroupAccount(programFolder));
        WriteDatabasePath(programFolder, DatabasePath);
        if (!settingsFileExisted)
            QThread::msleep(100);
    }
    notify(m_ui.showDatabasePath, DatabasePath);
}

// A new workgroup file is made while the database is: its two slow hashes
// need nothing of the database, and a fresh installation waits for the
// longer of the two instead of both one after the other.
void Avvio::createDefaultDatabase(const QString &account)
{
    const QString workgroup = DatabaseFolder(DatabasePath) + QStringLiteral("zor.mdw");
    std::future<void> workgroupMade;
    // Other workstations may already use the accounts of an existing file.
    if (!QFileInfo::exists(workgroup))
        workgroupMade = std::async(std::launch::async,
                                   [workgroup, account] { db::createWorkgroupFile(workgroup, account, account); });
    CreateSystemDatabase(DatabasePath);
    if (workgroupMade.valid())
        workgroupMade.get();
}

void Avvio::checkHelpFile()
{
    HelpFilePath = QFileInfo(ProgramFolder() + QStringLiteral("Tolvanera.chm")).absoluteFilePath();
    if (!QFileInfo::exists(HelpFilePath))
        notify(m_ui.showMessage, QStringLiteral("File di Help non Trovato\n") + QDir::toNativeSeparators(HelpFilePath));
}

// The update script beside the database runs as one transaction: either
// every statement is applied and the script deleted, or nothing is applied
// and the script stays for the next start.
void Avvio::runUpdateScript()
{
    const QString path = DatabaseFolder(DatabasePath) + QStringLiteral("SQLAggio.sql");
    if (!QFileInfo::exists(path))
        return;
    const QString taken = takeUpdateScript(path);
    if (taken.isEmpty())
        return;
    db::Connection &connection = m_data.Connessione;
    try {
        const QString script = readUpdateScript(taken);
        connection.BeginTrans();
        connection.ExecuteScript(script);
        connection.CommitTrans();
    } catch (const std::exception &error) {
        connection.RollbackTrans();
        const QString where = putBackUpdateScript(taken, path)
            ? QStringLiteral("lo script \"%1\" verrà eseguito di nuovo al prossimo avvio").arg(QDir::toNativeSeparators(path))
            : QStringLiteral("lo script è rimasto nel file \"%1\"").arg(QDir::toNativeSeparators(taken));
        throw db::Error(QStringLiteral("Aggiornamento del database non riuscito: nessuna modifica è stata applicata e %1.\n%2")
                            .arg(where, errorText(error)));
    }
    // Under its taken name the script is never run again, even when it
    // cannot be removed.
    QFile::remove(taken);
    connection.Close();
    connection.Open();
}

void Avvio::deleteScratchRows()
{
    for (const char *table : {"TempoEtichette", "TempStampa", "TempoEtichetteStatiche", "TempAvvisi",
                              "TempAvvisiPazienti"})
        m_data.Connessione.Execute(QStringLiteral("delete * from %1 where NomeComputer ='").arg(QLatin1String(table))
                                   + QuoteSqlText(NomeComputer) + QStringLiteral("'"));
}

void Avvio::updateHistoryMarks()
{
    for (const QString &statement : historyStatements(m_today().year()))
        m_data.Connessione.Execute(statement);
}

QString Avvio::caption() const
{
    return QStringLiteral("Tolvanera - ") + CompanyName;
}

void Avvio::showError(const QString &text)
{
    notify(m_ui.showError, text);
}

bool Avvio::LavoraInRete(const QString &chosenPath)
{
    if (chosenPath.isEmpty())
        return false;
    const QString previous = m_data.Connessione.connectionString();
    QString connectionString;
    try {
        connectionString = JetConnectionString(chosenPath, WorkgroupAccount(ProgramFolder()));
        if (!probeDatabase(connectionString)) {
            showError(QStringLiteral("Password errata: si continua a lavorare sul database \"%1\".")
                          .arg(QDir::toNativeSeparators(DatabasePath)));
            return false;
        }
    } catch (const std::exception &error) {
        showError(errorText(error));
        return false;
    }
    try {
        reconnect(connectionString);
        WriteDatabasePath(ProgramFolder(), chosenPath);
    } catch (const std::exception &error) {
        returnToPrevious(previous);
        showError(errorText(error));
        return false;
    }
    DatabasePath = chosenPath;
    ArchivePath = DatabasePath;
    ConnectionString = connectionString;
    CompanyName = m_data.Table12.FieldByName(QStringLiteral("RagSoc"))->AsString();
    notify(m_ui.showDatabasePath, DatabasePath);
    notify(m_ui.setCaption, caption());
    return true;
}

// Opens the chosen database on a connection of its own and asks its
// administrator password, so that a file that cannot be used never
// replaces the one the program works on.
bool Avvio::probeDatabase(const QString &connectionString)
{
    db::Connection probe;
    probe.setConnectionString(connectionString);
    probe.Open();
    db::Command command(&probe);
    command.CommandText = QStringLiteral("select * from opzioni");
    const std::unique_ptr<db::Dataset> opzioni = command.Execute();
    return AdministratorPasswordAccepted(*opzioni, m_ui.askPassword);
}

void Avvio::connectTo(const QString &connectionString)
{
    m_data.Connessione.Close();
    m_data.Connessione.setConnectionString(connectionString);
    m_data.Connessione.Open();
}

void Avvio::reconnect(const QString &connectionString)
{
    connectTo(connectionString);
    m_data.cmdConnessioneClick();
}

void Avvio::returnToPrevious(const QString &connectionString)
{
    try {
        reconnect(connectionString);
    } catch (const std::exception &error) {
        showError(errorText(error));
    }
}
