#include "app/Avvio.h"

#include "core/DB.h"
#include "core/helpers/HelperError.h"
#include "core/helpers/JetConnectionString.h"
#include "core/helpers/ProgramSettings.h"
#include "core/helpers/TextHelpers.h"
#include "platform/db/DbError.h"
#include "platform/db/PasswordHash.h"
#include "core/schema/SystemTables.h"
#include "platform/db/Workgroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>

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

// The statements of an update script in file order: the text split at
// every ";" that stands outside a string literal. Pieces holding only
// blanks and line breaks (the end after the last ";", two ";" in a row)
// are no statements; the others run as written.
QStringList updateScriptStatements(const QString &script)
{
    QStringList statements;
    QString piece;
    QChar quote;
    for (const QChar c : script) {
        if (quote.isNull() && c == u';') {
            if (!piece.trimmed().isEmpty())
                statements.append(piece);
            piece.clear();
            continue;
        }
        // A doubled quote inside a literal closes and reopens it, which
        // leaves the split where it should be.
        if (quote.isNull() && (c == u'\'' || c == u'"'))
            quote = c;
        else if (c == quote)
            quote = QChar();
        piece.append(c);
    }
    if (!piece.trimmed().isEmpty())
        statements.append(piece);
    return statements;
}

// The first word of a statement, past blanks and SQL comments, in capitals.
QString firstWord(const QString &statement)
{
    int i = 0;
    const int n = statement.size();
    while (i < n) {
        if (statement.at(i).isSpace()) {
            ++i;
        } else if (statement.mid(i, 2) == QLatin1String("--")) {
            while (i < n && statement.at(i) != u'\n')
                ++i;
        } else if (statement.mid(i, 2) == QLatin1String("/*")) {
            const int end = statement.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    int end = i;
    while (end < n && statement.at(end).isLetter())
        ++end;
    return statement.mid(i, end - i).toUpper();
}

// A statement that would end or split the one transaction the script runs
// in: after it, a later failure could no longer undo what came before.
bool controlsTransaction(const QString &statement)
{
    static const QStringList words{QStringLiteral("BEGIN"),    QStringLiteral("COMMIT"),
                                   QStringLiteral("END"),      QStringLiteral("ROLLBACK"),
                                   QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
    return words.contains(firstWord(statement));
}

// The update script's text as the system's editors write it: UTF-8, its
// byte-order mark dropped. A file that is no valid UTF-8 comes from an older
// editor and is read one byte per character.
QString readUpdateScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HelperError(QStringLiteral("Impossibile leggere il file \"%1\".").arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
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
    if (!m_completed) {
        m_running = true;
        bool passwordGiven = false;
        try {
            passwordGiven = runSequence();
        } catch (const std::exception &error) {
            m_running = false;
            showError(errorText(error));
            return Esito::Fallito;
        }
        m_running = false;
        if (!passwordGiven)
            return Esito::PasswordErrata;
    }
    m_completed = true;
    notify(m_ui.setBusyCursor, false);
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

void Avvio::createDefaultDatabase(const QString &account)
{
    CreateSystemDatabase(DatabasePath);
    const QString workgroup = DatabaseFolder(DatabasePath) + QStringLiteral("zor.mdw");
    // Other workstations may already use the accounts of an existing file.
    if (!QFileInfo::exists(workgroup))
        db::createWorkgroupFile(workgroup, account, account);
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
    const QStringList statements = updateScriptStatements(readUpdateScript(path));
    for (const QString &statement : statements) {
        if (controlsTransaction(statement))
            throw db::Error(QStringLiteral(
                "Aggiornamento del database non riuscito: lo script \"%1\" contiene l'istruzione "
                "\"%2\", che non è ammessa perché lo script viene eseguito per intero in una sola "
                "transazione. Nessuna modifica è stata applicata e lo script è rimasto al suo posto.")
                                .arg(QDir::toNativeSeparators(path), statement.trimmed()));
    }
    db::Connection &connection = m_data.Connessione;
    connection.BeginTrans();
    try {
        for (const QString &statement : statements)
            connection.Execute(statement);
        connection.CommitTrans();
    } catch (const std::exception &error) {
        connection.RollbackTrans();
        throw db::Error(QStringLiteral(
            "Aggiornamento del database non riuscito: nessuna modifica è stata applicata e lo "
            "script \"%1\" verrà eseguito di nuovo al prossimo avvio.\n%2")
                            .arg(QDir::toNativeSeparators(path), errorText(error)));
    }
    if (!QFile::remove(path))
        throw HelperError(QStringLiteral(
            "Lo script di aggiornamento \"%1\" è stato eseguito ma non può essere eliminato: "
            "eliminarlo prima di riavviare il programma.")
                              .arg(QDir::toNativeSeparators(path)));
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
