#pragma once

#include <QString>

namespace db {

// The workgroup file ("zor.mdw" beside the database) holds the accounts
// allowed to open the data: a UTF-8 text file, one account per line, a hash
// of the user name and a hash of the password (PasswordHash.h) separated by
// a tab, so that the file, readable by everyone who reaches the database
// folder, gives no account away. User names match without regard to
// letter case; passwords exactly.

// Writes a new workgroup file holding the one account. An existing file is
// never replaced: its accounts may be in use by other workstations.
// Throws db::Error.
void createWorkgroupFile(const QString &path, const QString &user, const QString &password);

// Throws db::Error when the file is missing or unreadable, or when it holds
// no account with this user name and password. No message names the
// password.
void checkWorkgroupAccount(const QString &path, const QString &user, const QString &password);

} // namespace db
