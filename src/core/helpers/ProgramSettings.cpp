#include "core/helpers/ProgramSettings.h"

#include "core/helpers/HelperError.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace {

// Blanks, tabs and line breaks (every control character) at either end.
QString trimmedOfBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // The bounds check stops a text of blanks alone at an empty result; blanks inside a path stay.
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

// One value of an ini file: "Key=value" under "[Section]", section and key
// without regard to case, the value taken as written (no escapes, so a
// password keeps every character). Empty when absent.
QString iniValue(const QString &content, const QString &section, const QString &key)
{
    bool inSection = false;
    for (const QString &rawLine : content.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The first match wins, even with an empty value. Only the first "=" divides the line, so
        // "Account=a=b" gives "a=b"; a line beginning with "=" has no key and is passed over.
        if (inSection && equals > 0
            && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

QString settingsFilePath(const QString &programFolder)
{
    return programFolder + QStringLiteral("Tolvanera.ini");
}

// A value of the settings file; empty when the file or the value is missing.
QString settingsValue(const QString &programFolder, const QString &section, const QString &key)
{
    QFile file(settingsFilePath(programFolder));
    return file.open(QIODevice::ReadOnly) ? iniValue(QString::fromUtf8(file.readAll()), section, key) : QString();
}

QString databasePathFile(const QString &programFolder)
{
    return programFolder + QStringLiteral("percorso.txt");
}

} // namespace

QString ProgramFolder()
{
    QString folder = qEnvironmentVariable("TOLVANERA_PROGRAM_FOLDER");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    // Without the added slash, the file names would run into the folder's own name.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString ReadDatabasePath(const QString &programFolder)
{
    QFile file(databasePathFile(programFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = trimmedOfBlanks(QString::fromUtf8(file.readAll()));
    const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return lineEnd < 0 ? text : trimmedOfBlanks(text.left(lineEnd));
}

void WriteDatabasePath(const QString &programFolder, const QString &databasePath)
{
    const QString path = databasePathFile(programFolder);
    const QByteArray line = databasePath.toUtf8() + "\r\n";
    QSaveFile file(path);
    // Normally the old file is replaced only at commit, so a failed write leaves it whole. The
    // fallback writes straight into it where no temporary file can be created beside it, without
    // that protection.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        throw HelperError(QStringLiteral("Impossibile scrivere il file \"%1\".").arg(path));
}

QString WorkgroupAccount(const QString &programFolder)
{
    const QString path = settingsFilePath(programFolder);
    const QString account = settingsValue(programFolder, QStringLiteral("Database"), QStringLiteral("Account"));
    if (account.isEmpty())
        throw HelperError(QStringLiteral(
            "L'account del database non è impostato: manca la voce Account della sezione "
            "[Database] nel file di impostazioni \"%1\".").arg(path));
    return account;
}

QString VideoSite(const QString &programFolder)
{
    return settingsValue(programFolder, QStringLiteral("Video"), QStringLiteral("Sito"));
}
