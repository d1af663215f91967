/*
 * Answers which printers exist and which is the default, from Qt or from an environment variable
 * that is read afresh at each call.
 */
#include "platform/system/Printers.h"

#include <QPrinterInfo>

namespace sys {

namespace {

const char PrintersVariable[] = "TOLVANERA_PRINTERS";

bool PrintersOverridden()
{
    return qEnvironmentVariableIsSet(PrintersVariable);
}

// Empty parts are dropped: "A;;B" gives A and B.
QStringList OverridingPrinters()
{
    return qEnvironmentVariable(PrintersVariable).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

QStringList InstalledPrinters()
{
    return PrintersOverridden() ? OverridingPrinters() : QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinter()
{
    if (!PrintersOverridden())
        return QPrinterInfo::defaultPrinterName();
    const QStringList printers = OverridingPrinters();
    return printers.isEmpty() ? QString() : printers.first();
}

} // namespace sys
