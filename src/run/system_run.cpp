#include "run/system_run.h"

#include "cdp/cdp_automation.h"
#include "console/registration_run.h"
#include "console/system_browser.h"

namespace tavelin {

void run_register(const QString &ip, const QString &admin_id, const QString &admin_pw,
    const std::vector<RegistrationItem> &rows, bool headful, ProgressLog &log)
{
    run_register([] { return start_automation(); }, find_system_browser, ip, admin_id, admin_pw, rows, headful, log);
}

RegisterFunction system_register_function()
{
    return [](const QString &ip, const QString &admin_id, const QString &admin_pw,
               const std::vector<RegistrationItem> &rows, bool headful,
               ProgressLog &log) { run_register(ip, admin_id, admin_pw, rows, headful, log); };
}

} // namespace tavelin
