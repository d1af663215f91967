#pragma once

#include "platform/UserError.h"

namespace report {

// Every failure of the report engine: a template that does not read, a
// column the template names that the data lacks, an export that cannot be
// written. The message is meant for the user, in Italian.
class Error : public UserError {
public:
    using UserError::UserError;
};

} // namespace report
