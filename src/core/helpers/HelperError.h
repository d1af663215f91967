#pragma once

#include "platform/UserError.h"

// The one failure of the shared helpers: a text that is not a date, a file
// that cannot be read or created, a missing installation setting. The
// message is Italian and meant for the user; it never carries a secret.
class HelperError : public UserError {
public:
    using UserError::UserError;
};
