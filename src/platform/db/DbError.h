#pragma once

#include "platform/UserError.h"

namespace db {

// Every failure of the database layer: a statement the engine rejects, a
// filter that does not parse, a missing file, a wrong account. The message
// is meant for the user (Italian where the layer words it itself, the
// engine's own text otherwise).
class Error : public UserError {
public:
    using UserError::UserError;
};

} // namespace db
