#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "console/progress_log.h"
#include "console/run_progress.h"
#include "items/registration_item.h"

namespace tavelin {

// One registration as the run command hands it on: the printer's address and the administrator's ID
// trimmed, the password as typed, the collected items in order, and whether the browser shows.
struct RegistrationRequest
{
    QString ip;
    QString admin_id;
    QString admin_pw;
    std::vector<RegistrationItem> items;
    bool headful = true;

    bool operator==(const RegistrationRequest &) const = default;
};

// Performs one registration run, noting in `progress` how far each item got; raises on failure
// (automation::AutomationTimeout for a time-out).
using RegisterFunction
    = std::function<void(const RegistrationRequest &request, ProgressLog &log, RunProgress &progress)>;

// Signs in with the request's printer and credentials, waits for the address book and signs out,
// registering nothing (the request has no items); raises as a run does.
using CheckFunction = std::function<void(const RegistrationRequest &request, ProgressLog &log, RunProgress &progress)>;

} // namespace tavelin
