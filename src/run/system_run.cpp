#include "run/system_run.h"

#include "cdp/cdp_automation.h"
#include "console/registration_run.h"
#include "console/system_browser.h"

namespace tavelin {

namespace {

void run_with_engine(const std::function<void()> &idle_hook, const QString &ip, const QString &admin_id,
    const QString &admin_pw, const std::vector<RegistrationItem> &rows, bool headful, ProgressLog &log,
    RunProgress &progress)
{
    run_register([&] { return start_automation(idle_hook); }, find_system_browser, ip, admin_id, admin_pw, rows,
        headful, log, progress);
}

} // namespace

void run_register(const QString &ip, const QString &admin_id, const QString &admin_pw,
    const std::vector<RegistrationItem> &rows, bool headful, ProgressLog &log, RunProgress &progress)
{
    run_with_engine({}, ip, admin_id, admin_pw, rows, headful, log, progress);
}

CheckFunction system_check_function()
{
    return [](const QString &ip, const QString &admin_id, const QString &admin_pw, bool headful, ProgressLog &log,
               RunProgress &progress) {
        run_check(
            [] { return start_automation(); }, find_system_browser, ip, admin_id, admin_pw, headful, log, progress);
    };
}

RegisterFunction system_register_function(std::function<void()> idle_hook)
{
    return [idle_hook = std::move(idle_hook)](const QString &ip, const QString &admin_id, const QString &admin_pw,
               const std::vector<RegistrationItem> &rows, bool headful, ProgressLog &log, RunProgress &progress) {
        run_with_engine(idle_hook, ip, admin_id, admin_pw, rows, headful, log, progress);
    };
}

} // namespace tavelin
