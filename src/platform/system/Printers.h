#pragma once

#include <QString>
#include <QStringList>

namespace sys {

// The printers of the print system. The environment variable
// TOLVANERA_PRINTERS, when set, replaces them with its ";"-separated names
// (empty: no printer at all), so that a machine without printers can still
// run the programs' tests and a test can show the "no printer" path.
QStringList InstalledPrinters();

// The print system's default printer; with TOLVANERA_PRINTERS set, the first
// name it lists. Empty when there is none.
QString DefaultPrinter();

} // namespace sys
