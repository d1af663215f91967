#pragma once

#include <QString>

// The program folder: the folder of the running program file, ending in
// "/". The three programs, "percorso.txt" and "Tolvanera.ini" lie there.
// The environment variable TOLVANERA_PROGRAM_FOLDER, when set, names another
// folder instead (tests give each run a folder of its own).
QString ProgramFolder();

// The database path of "percorso.txt" in the program folder, the one
// reading of the three programs: the first line of the file's UTF-8 text
// that holds more than blanks, without leading and trailing blanks (what
// follows that line does not count). Empty when the file is missing, empty
// or cannot be read.
QString ReadDatabasePath(const QString &programFolder);

// Rewrites "percorso.txt" in the program folder with the path as its one
// line (UTF-8, then CR LF). Throws HelperError when it cannot be written.
void WriteDatabasePath(const QString &programFolder, const QString &databasePath);

// The workgroup account of the installation (user name and password in one
// value), the "Account" of section "[Database]" in "Tolvanera.ini" in the
// program folder. Throws HelperError when the file or the value is
// missing. The value is a secret: never log it or show it.
QString WorkgroupAccount(const QString &programFolder);

// The web site that plays the help videos not installed in the program
// folder, the "Sito" of section "[Video]" in "Tolvanera.ini"; empty when
// the file or the value is missing.
QString VideoSite(const QString &programFolder);
