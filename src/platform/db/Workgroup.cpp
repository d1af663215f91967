#include "platform/db/Workgroup.h"

#include "platform/db/DbError.h"
#include "platform/db/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace db {

namespace {

const QLatin1Char Separator('\t');

struct Account {
    QString user;
    QString passwordHash;
};

QString notFoundMessage(const QString &path)
{
    return QStringLiteral("File di sicurezza del gruppo di lavoro \"%1\" non trovato.")
        .arg(QDir::toNativeSeparators(path));
}

QString unreadableMessage(const QString &path)
{
    return QStringLiteral("File di sicurezza del gruppo di lavoro \"%1\" non leggibile o danneggiato.")
        .arg(QDir::toNativeSeparators(path));
}

bool isValidUserName(const QString &user)
{
    return !user.trimmed().isEmpty() && !user.contains(Separator)
        && !user.contains(QLatin1Char('\n')) && !user.contains(QLatin1Char('\r'));
}

QList<Account> readAccounts(const QString &path)
{
    if (!QFileInfo::exists(path))
        throw Error(notFoundMessage(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(unreadableMessage(path));
    const QString text = QString::fromUtf8(file.readAll());
    QList<Account> accounts;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmedLine = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (trimmedLine.isEmpty())
            continue;
        const QStringList parts = trimmedLine.split(Separator);
        if (parts.size() != 2 || !isPasswordHash(parts[1]))
            throw Error(unreadableMessage(path));
        accounts.append({parts[0], parts[1]});
    }
    if (accounts.isEmpty())
        throw Error(unreadableMessage(path));
    return accounts;
}

} // namespace

void createWorkgroupFile(const QString &path, const QString &user, const QString &password)
{
    if (!isValidUserName(user))
        throw Error(QStringLiteral("Nome utente del gruppo di lavoro non valido."));
    if (QFileInfo::exists(path))
        throw Error(QStringLiteral("File di sicurezza del gruppo di lavoro \"%1\" già presente.")
                        .arg(QDir::toNativeSeparators(path)));
    QSaveFile file(path);
    const QByteArray line = (user + Separator + hashPassword(password) + QLatin1Char('\n')).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        throw Error(QStringLiteral("Impossibile scrivere il file di sicurezza del gruppo di lavoro \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
}

void checkWorkgroupAccount(const QString &path, const QString &user, const QString &password)
{
    for (const Account &account : readAccounts(path)) {
        if (account.user.compare(user, Qt::CaseInsensitive) == 0
            && verifyPassword(password, account.passwordHash))
            return;
    }
    throw Error(QStringLiteral("Account del gruppo di lavoro non valido."));
}

} // namespace db
