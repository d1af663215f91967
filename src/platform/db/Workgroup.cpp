#include "platform/db/Workgroup.h"

#include "platform/db/DbError.h"
#include "platform/db/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <future>
#include <utility>

namespace db {

namespace {

const QLatin1Char Separator('\t');

// A line holds a salted hash of the user name (folded to small letters, as
// names match without regard to case) and one of the password: nothing in
// the file gives the account back. Files written before held the user
// name in the clear; they are rewritten at the first good check.
struct Account {
    QString user; // its hash, or the name itself in an older file
    QString passwordHash;

    bool userInClear() const { return !isPasswordHash(user); }
    bool matchesUser(const QString &name) const
    {
        return userInClear() ? user.compare(name, Qt::CaseInsensitive) == 0
                             : verifyPassword(name.toLower(), user);
    }
};

// Two slow hashes side by side, on two processors: each is slow by design,
// and every start pays two of them (the name's and the password's).
template <typename First, typename Second>
auto sideBySide(First first, Second second)
{
    auto firstResult = std::async(std::launch::async, std::move(first));
    auto secondResult = second();
    return std::pair(firstResult.get(), std::move(secondResult));
}

// Both hashes are checked whatever the name gives, so that the time taken
// does not tell a known name from an unknown one.
bool accepts(const Account &account, const QString &user, const QString &password)
{
    const auto [userMatches, passwordMatches] = sideBySide(
        [&] { return account.matchesUser(user); }, [&] { return verifyPassword(password, account.passwordHash); });
    return userMatches && passwordMatches;
}

QString accountLine(const QString &userHash, const QString &passwordHash)
{
    return userHash + Separator + passwordHash + QLatin1Char('\n');
}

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

bool writeAccounts(const QString &path, const QString &lines)
{
    QSaveFile file(path);
    const QByteArray bytes = lines.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// An older file, read once with its names in the clear, is written again
// with every name hashed. A file that cannot be written (a read-only share)
// stays as it is and is tried again at the next check.
void hashUserNames(const QString &path, const QList<Account> &accounts)
{
    QString lines;
    for (const Account &account : accounts)
        lines += accountLine(account.userInClear() ? hashPassword(account.user.toLower()) : account.user,
                             account.passwordHash);
    writeAccounts(path, lines);
}

} // namespace

void createWorkgroupFile(const QString &path, const QString &user, const QString &password)
{
    if (!isValidUserName(user))
        throw Error(QStringLiteral("Nome utente del gruppo di lavoro non valido."));
    if (QFileInfo::exists(path))
        throw Error(QStringLiteral("File di sicurezza del gruppo di lavoro \"%1\" già presente.")
                        .arg(QDir::toNativeSeparators(path)));
    const auto [userHash, passwordHash] =
        sideBySide([&] { return hashPassword(user.toLower()); }, [&] { return hashPassword(password); });
    if (!writeAccounts(path, accountLine(userHash, passwordHash)))
        throw Error(QStringLiteral("Impossibile scrivere il file di sicurezza del gruppo di lavoro \"%1\".")
                        .arg(QDir::toNativeSeparators(path)));
}

void checkWorkgroupAccount(const QString &path, const QString &user, const QString &password)
{
    const QList<Account> accounts = readAccounts(path);
    for (const Account &account : accounts) {
        if (accepts(account, user, password)) {
            if (std::any_of(accounts.begin(), accounts.end(), [](const Account &a) { return a.userInClear(); }))
                hashUserNames(path, accounts);
            return;
        }
    }
    throw Error(QStringLiteral("Account del gruppo di lavoro non valido."));
}

} // namespace db
