#pragma once

#include <vector>

#include <QString>

#include "console/progress_log.h"
#include "console/registration_item.h"

namespace tavelin {

// The registration run of the product: the system's Edge or Chrome driven by the automation engine.
void run_register(const QString &ip, const QString &admin_id, const QString &admin_pw,
    const std::vector<RegistrationItem> &rows, bool headful, ProgressLog &log);

} // namespace tavelin
