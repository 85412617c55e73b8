#pragma once

#include "console/console_failure.h"

namespace tavelin {

// The console went on showing itself signed out after the sign-in was submitted: a wrong ID or
// password, not a slow page.
class SignInRefused final : public ConsoleFailure
{
public:
    using ConsoleFailure::ConsoleFailure;
};

} // namespace tavelin
