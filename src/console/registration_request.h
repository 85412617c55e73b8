#pragma once

#include <functional>
#include <vector>

#include "console/progress_log.h"
#include "console/run_progress.h"
#include "console/sign_in.h"
#include "items/registration_item.h"

namespace tavelin {

// One registration as the run command hands it on: the printer address and the administrator's ID
// trimmed, the password as typed, the collected items in order, and whether the browser shows.
struct RegistrationRequest
{
    SignIn sign_in;
    std::vector<RegistrationItem> items;
    bool headful = true;

    bool operator==(const RegistrationRequest &) const = default;
};

// Performs one registration run, noting in `progress` how far each item got; raises on failure
// (automation::AutomationTimeout for a time-out).
using RegisterFunction
    = std::function<void(const RegistrationRequest &request, ProgressLog &log, RunProgress &progress)>;

// Signs in, waits for the address book and signs out, registering nothing; raises as a run does.
using CheckFunction = std::function<void(const SignIn &sign_in, bool headful, ProgressLog &log, RunProgress &progress)>;

// A program's two kinds of run on a printer: a registration, and the sign-in check.
struct RunFunctions
{
    RegisterFunction register_items;
    CheckFunction check;
};

} // namespace tavelin
