/*
 * Checks two layers: password hashes as text, and the workgroup file that holds one account. The
 * set-up step writes one file in a temporary folder, and the account tests share it, so a test
 * that tries to change it must leave it opening with the same name and password. Tests that need a
 * missing, older or broken file use other paths in that folder. Refusals are read through a helper
 * that turns a thrown database error into its message; a call that must succeed is made bare, so
 * an exception from it fails the test.
 */
#include "platform/db/DbError.h"
#include "platform/db/PasswordHash.h"
#include "platform/db/Workgroup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace db;

namespace {

const QString User = QStringLiteral("kad vis tormel");
// The same value as the user name, so one search of the file's bytes looks for both at once. It is
// in lower case, which makes its upper-case form a different text for the tests of case.
const QString Password = QStringLiteral("kad vis tormel");

// The message of the db::Error that `call` throws, or an empty text.
template<typename Call>
QString errorOf(Call call)
{
    // An exception of another type is not caught and fails the running test. An empty result means
    // that nothing was thrown or that the error had no text, so callers that expect a refusal
    // check for a text.
    try {
        call();
    } catch (const Error &error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestWorkgroup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hashVerifiesOnlyItsPassword();
    void hashesAreSaltedAndHideThePassword();
    void knownAnswer();
    void valuesStoredByEarlierReleasesStillVerify();
    void clearTextIsNotAHash_data();
    void clearTextIsNotAHash();
    void rightAccountOpens();
    void olderFileIsRewrittenWithoutTheName();
    void wrongAccountIsRefused_data();
    void wrongAccountIsRefused();
    void missingOrBrokenFile();
    void existingFileIsNotReplaced();

private:
    // Owns the folder of the shared file and of the other files the tests write; it is removed
    // with the test object.
    QTemporaryDir m_dir;
    QString m_path;
};

void TestWorkgroup::initTestCase()
{
    // Qt Test skips the test functions when initTestCase fails, so the others can rely on the
    // folder and on the file.
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath("zor.mdw");
    createWorkgroupFile(m_path, User, Password);
}

void TestWorkgroup::hashVerifiesOnlyItsPassword()
{
    // The wrong passwords differ by the case of one letter, by a missing last character and by
    // being empty.
    const QString stored = hashPassword("Segreta1");
    QVERIFY(verifyPassword("Segreta1", stored));
    QVERIFY(!verifyPassword("segreta1", stored));
    QVERIFY(!verifyPassword("Segreta", stored));
    QVERIFY(!verifyPassword("", stored));
    // An empty password is a value like others: it gets a hash that verifies, and a single space
    // is not trimmed down to it.
    const QString empty = hashPassword("");
    QVERIFY(verifyPassword("", empty));
    QVERIFY(!verifyPassword(" ", empty));
    // The accented letter must count: the text differs from "perche" in that one character only.
    const QString accented = hashPassword("perché");
    QVERIFY(verifyPassword("perché", accented));
    QVERIFY(!verifyPassword("perche", accented));
}

void TestWorkgroup::hashesAreSaltedAndHideThePassword()
{
    const QString a = hashPassword("Segreta1");
    const QString b = hashPassword("Segreta1");
    // Two hashes of one password differ because of their salt, so stored values cannot be compared
    // with each other; only verifyPassword can tell a match.
    QVERIFY(a != b);
    QVERIFY(!a.contains("Segreta1"));
    // A stored value has four parts joined by "$": the method, the number of rounds, the salt and
    // the hash, the last two in base64.
    QVERIFY(a.startsWith("pbkdf2-sha256$100000$"));
    QVERIFY(isPasswordHash(a));
}

// PBKDF2-HMAC-SHA256 of "password" with the salt "salt" and 4096 rounds,
// as published with the algorithm's test vectors.
void TestWorkgroup::knownAnswer()
{
    const QByteArray expected = QByteArray::fromHex(
        "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // This value has 4096 rounds where new hashes have 100000, so it verifies only if the count is
    // taken from the stored text.
    const QString stored = QStringLiteral("pbkdf2-sha256$4096$%1$%2")
                               .arg(QString::fromLatin1(QByteArray("salt").toBase64()),
                                    QString::fromLatin1(expected.toBase64()));
    QVERIFY(verifyPassword("password", stored));
    QVERIFY(!verifyPassword("passwore", stored));
}

// Hashes written by the releases whose PBKDF2 was a loop of their own over
// Qt's HMAC: workgroup files and option rows keep them, so they must verify
// unchanged.
void TestWorkgroup::valuesStoredByEarlierReleasesStillVerify()
{
    const QString segreta = QStringLiteral(
        "pbkdf2-sha256$100000$xjGxN9URKyb3u19nnonmAw==$vdpnrVMPkMU536nUO+yH1wL0OBKSVEudDuCOU8s1O9Y=");
    const QString perche = QStringLiteral(
        "pbkdf2-sha256$100000$QPeiK3Y/tk8MU4U5eCm5BQ==$Ch9L15rHi2v23UxBfbYDFWrmyNiewrgBU05wy24BGZI=");
    QVERIFY(verifyPassword("Segreta", segreta));
    QVERIFY(!verifyPassword("segreta", segreta));
    QVERIFY(verifyPassword("perché", perche));
    QVERIFY(!verifyPassword("perche", perche));
}

void TestWorkgroup::clearTextIsNotAHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString();
    QTest::newRow("old clear text") << QStringLiteral("admin");
    // Four parts like a real hash, but the first does not name the method.
    QTest::newRow("dollar signs") << QStringLiteral("a$b$c$d");
    QTest::newRow("bad count") << QStringLiteral("pbkdf2-sha256$abc$c2FsdA==$c2FsdA==");
    // The hash has its full 32 bytes, so the count alone must cause the refusal, before that many
    // rounds are run.
    QTest::newRow("huge count") << QStringLiteral("pbkdf2-sha256$999999999$c2FsdA==$") +
                                       QString::fromLatin1(QByteArray(32, 'x').toBase64());
    // A readable count and valid base64, but the hash is 4 bytes long where SHA-256 gives 32.
    QTest::newRow("short hash") << QStringLiteral("pbkdf2-sha256$1000$c2FsdA==$c2FsdA==");
    // QByteArray::fromBase64 skips foreign characters by default, so a lenient reading would turn
    // this salt into an empty one.
    QTest::newRow("not base64") << QStringLiteral("pbkdf2-sha256$1000$!!!!$") +
                                       QString::fromLatin1(QByteArray(32, 'x').toBase64());
}

void TestWorkgroup::clearTextIsNotAHash()
{
    QFETCH(QString, stored);
    QVERIFY(!isPasswordHash(stored));
    // The text is offered as its own password: this would succeed if verifyPassword fell back to
    // comparing clear text.
    QVERIFY(!verifyPassword(stored, stored));
}

void TestWorkgroup::rightAccountOpens()
{
    // Passing means returning: a refused account throws, and nothing here catches it.
    checkWorkgroupAccount(m_path, User, Password);
    checkWorkgroupAccount(m_path, User.toUpper(), Password); // user names ignore case
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Neither the name nor the password, which are one value here, can be
    // read from the file.
    QVERIFY(!content.contains("kad"));
    // Lower-cased first, so the name cannot hide in the file in another case.
    QVERIFY(!content.toLower().contains("tormel"));
}

// A file of an earlier version keeps the user name in the clear: it opens
// once and is rewritten with the name hashed, the password hash kept.
void TestWorkgroup::olderFileIsRewrittenWithoutTheName()
{
    const QString older = m_dir.filePath("vecchio.mdw");
    const QString passwordHash = hashPassword(Password);
    QFile file(older);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The older layout is one line: the name, a tab, the password hash and a line break.
    file.write((User + QLatin1Char('\t') + passwordHash + QLatin1Char('\n')).toUtf8());
    file.close();

    checkWorkgroupAccount(older, User.toUpper(), Password);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    file.close();
    QVERIFY(!content.contains(QStringLiteral("kad"), Qt::CaseInsensitive));
    // What follows the first tab must be the very same hash. Hashing the password again would give
    // another salt and so another text.
    QCOMPARE(content.section(QLatin1Char('\t'), 1).trimmed(), passwordHash);
    // The second opening reads the rewritten file, where the name can be matched only through its
    // hash.
    checkWorkgroupAccount(older, User, Password);
    QCOMPARE(errorOf([&] { checkWorkgroupAccount(older, QStringLiteral("altro"), Password); }),
             QStringLiteral("Account del gruppo di lavoro non valido."));
}

void TestWorkgroup::wrongAccountIsRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("wrong password") << User << QStringLiteral("kad vis tormeL");
    QTest::newRow("empty password") << User << QString();
    QTest::newRow("unknown user") << QStringLiteral("admin") << Password;
    QTest::newRow("empty user") << QString() << Password;
}

void TestWorkgroup::wrongAccountIsRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    const QString message = errorOf([&] { checkWorkgroupAccount(m_path, user, password); });
    // One message serves all four rows, so the user is not told whether the name or the password
    // was wrong.
    QCOMPARE(message, QStringLiteral("Account del gruppo di lavoro non valido."));
}

void TestWorkgroup::missingOrBrokenFile()
{
    const QString missing = m_dir.filePath("altro/zor.mdw");
    QString message = errorOf([&] { checkWorkgroupAccount(missing, User, Password); });
    QVERIFY2(message.startsWith("File di sicurezza") && message.contains("non trovato")
                 && message.contains(missing),
             qPrintable(message));
    // The third word of the password, which must not leak into the message.
    QVERIFY(!message.contains(Password.section(' ', 2)));

    const QString broken = m_dir.filePath("rotto.mdw");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("kad vis tormel\tkad vis tormel\n"); // a password in the clear is no account
    file.close();
    message = errorOf([&] { checkWorkgroupAccount(broken, User, Password); });
    QVERIFY2(message.startsWith("File di sicurezza") && message.contains("non leggibile"),
             qPrintable(message));

    // Now the file exists but is empty: no account line at all must also end in an error, not in
    // an open door.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    QVERIFY(!errorOf([&] { checkWorkgroupAccount(broken, User, Password); }).isEmpty());
}

void TestWorkgroup::existingFileIsNotReplaced()
{
    const QString message = errorOf([&] { createWorkgroupFile(m_path, "altro", "altra"); });
    QVERIFY(message.contains("già presente"));
    // The refused call must have left the first account as it was; the next check shows that the
    // second was not added either.
    checkWorkgroupAccount(m_path, User, Password);
    QVERIFY(!errorOf([&] { checkWorkgroupAccount(m_path, "altro", "altra"); }).isEmpty());
    // A tab parts the name from the hash in the older layout, so a name holding one is refused.
    // The path is new, so this is not the refusal of an existing file.
    QVERIFY(!errorOf([&] { createWorkgroupFile(m_dir.filePath("x.mdw"), "a\tb", "p"); }).isEmpty());
}

QTEST_GUILESS_MAIN(TestWorkgroup)
#include "tst_workgroup.moc"
