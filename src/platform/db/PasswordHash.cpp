#include "platform/db/PasswordHash.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <optional>
#include <stdexcept>

namespace db {

namespace {

const QLatin1String Scheme("pbkdf2-sha256");
// Changing this affects new hashes only, because a check uses the count written in the stored
// text. It must not exceed MaxIterations, or the parser would refuse the hashes made here.
constexpr int Iterations = 100000;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32; // one SHA-256 block of output
// A stored count beyond this is refused rather than computed, so a damaged
// or hostile value cannot make a check run for minutes.
constexpr int MaxIterations = 1000000;

struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// PBKDF2 with HMAC-SHA256, for a derived key of one hash length, by
// OpenSSL's implementation: the start-up checks two hashes, and a loop of
// our own over Qt's HMAC made the check most of a warm start.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray derived(HashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), HashBytes, reinterpret_cast<unsigned char *>(derived.data()))
        != 1)
        throw std::runtime_error("PKCS5_PBKDF2_HMAC failed");
    return derived;
}

QByteArray randomSalt()
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < SaltBytes; ++i)
        salt[i] = char(random->bounded(256));
    return salt;
}

std::optional<QByteArray> strictBase64(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Empty data is refused too, so a stored text with an empty salt or hash part does not parse.
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

std::optional<StoredHash> parseStored(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return std::nullopt;
    bool ok = false;
    StoredHash parsed;
    parsed.iterations = parts[1].toInt(&ok);
    if (!ok || parsed.iterations < 1 || parsed.iterations > MaxIterations)
        return std::nullopt;
    const auto salt = strictBase64(parts[2]);
    const auto hash = strictBase64(parts[3]);
    // A shorter or longer hash could never match, as the derived key has exactly HashBytes bytes.
    if (!salt || !hash || hash->size() != HashBytes)
        return std::nullopt;
    parsed.salt = *salt;
    parsed.hash = *hash;
    return parsed;
}

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

QString hashPassword(const QString &plain)
{
    const QByteArray salt = randomSalt();
    const QByteArray hash = pbkdf2Sha256(plain.toUtf8(), salt, Iterations);
    // Base64 text holds no dollar sign, so splitting on it gives back exactly four parts.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool verifyPassword(const QString &plain, const QString &stored)
{
    const auto parsed = parseStored(stored);
    if (!parsed)
        return false;
    const QByteArray candidate = pbkdf2Sha256(plain.toUtf8(), parsed->salt, parsed->iterations);
    return equalInConstantTime(candidate, parsed->hash);
}

bool isPasswordHash(const QString &stored)
{
    return parseStored(stored).has_value();
}

} // namespace db
