#pragma once

#include <vector>

#include <QString>

#include "console/progress_log.h"
#include "console/registration_item.h"
#include "console/run_command.h"

namespace tavelin {

// The registration run of the product: the system's Edge or Chrome driven by the automation engine.
void run_register(const QString &ip, const QString &admin_id, const QString &admin_pw,
    const std::vector<RegistrationItem> &rows, bool headful, ProgressLog &log);

// That run as the run command takes it; the name alone is ambiguous beside the injectable overload.
RegisterFunction system_register_function();

} // namespace tavelin
