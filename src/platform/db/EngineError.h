#pragma once

#include "platform/db/DbError.h"

#include <sqlite3.h>

namespace db {

// What users read for an engine failure of result code `code` (extended
// codes too) whose own words are `detail`: the common conditions framed in
// Italian, with the engine's words kept after them for whoever assists.
QString engineErrorText(int code, const QString &detail);

// The engine's last failure on a connection as the error users see.
Error engineError(sqlite3 *handle);

} // namespace db
