#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "console/progress_log.h"
#include "console/registration_item.h"
#include "console/run_command.h"

namespace tavelin {

// The registration run of the product: the system's Edge or Chrome driven by the automation engine.
void run_register(const QString &ip, const QString &admin_id, const QString &admin_pw,
    const std::vector<RegistrationItem> &rows, bool headful, ProgressLog &log, RunProgress &progress);

// That run as the run command takes it; the name alone is ambiguous beside the injectable overload.
// `idle_hook` runs at least every 50 ms while the engine waits (the window keeps itself painted).
RegisterFunction system_register_function(std::function<void()> idle_hook = {});

// The sign-in check of the product, the same steps and limits as its run.
CheckFunction system_check_function();

} // namespace tavelin
