#pragma once

#include <QString>

namespace db {

// Passwords are never stored as typed: a stored value is a salted, slow
// hash that can be checked but not read back. The text form is
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".

// A new hash of `plain` with a fresh random salt: two calls on the same
// password give different texts.
QString hashPassword(const QString &plain);

// Whether `plain` is the password that `stored` was made from. The hashes
// are compared in constant time. A `stored` text that is not a hash of
// ours gives false.
bool verifyPassword(const QString &plain, const QString &stored);

// Whether `stored` is a hash of ours rather than a password kept in the
// clear by an older database (which the caller accepts once and replaces).
bool isPasswordHash(const QString &stored);

} // namespace db
