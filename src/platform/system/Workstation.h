#pragma once

#include <QString>

namespace sys {

// The name that marks this workstation's rows in the shared database. All
// three programs must agree on it, or the report printer would not find the
// job the main program wrote for it.
QString WorkstationName();

// The rule behind WorkstationName, applied to a given host name: the host's
// own label (before the first "."), at most 15 characters as a network
// computer name allows, "SenzaNome" when nothing is left.
QString WorkstationNameFrom(const QString &hostName);

} // namespace sys
