#pragma once

#include <QString>

// The folder of a database path as written, with its trailing separator:
// everything up to and including the last "/" or "\"; empty when the path
// has neither. The workgroup file "zor.mdw" lies there.
QString DatabaseFolder(const QString &databasePath);

// The connection string of the main program and of the export designer.
// The workgroup account serves as both user name and password.
QString JetConnectionString(const QString &databasePath, const QString &account);

// The report printer's shorter form of the same string: it ends with the
// workgroup file, without the closing ";" and the provider's tail.
QString PrinterJetConnectionString(const QString &databasePath, const QString &account);
