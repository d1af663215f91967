/*
 * Derives a short workstation name from the machine's host name.
 */
#include "platform/system/Workstation.h"

#include <QSysInfo>

namespace sys {

namespace {
constexpr qsizetype MaxNameLength = 15;
}

QString WorkstationNameFrom(const QString &hostName)
{
    // For example, "reception-desk-02.lan" loses ".lan" and is cut to "reception-desk-".
    const QString name = hostName.trimmed().section(QLatin1Char('.'), 0, 0).left(MaxNameLength);
    return name.isEmpty() ? QStringLiteral("SenzaNome") : name;
}

QString WorkstationName()
{
    return WorkstationNameFrom(QSysInfo::machineHostName());
}

} // namespace sys
