#include "run/system_run.h"

#include "cdp/cdp_automation.h"
#include "console/registration_run.h"
#include "host/system_browser.h"

namespace tavelin {

namespace {

// Runs `run` with the product's engine starter, whose waits keep the window painted and hear a stop.
void with_engine(const std::function<void()> &idle_hook, ProgressLog &log, RunProgress &progress,
    const std::function<void(const AutomationStarter &)> &run)
{
    cdp::CdpAutomation *engine = nullptr;
    // The engine's waits are where a stop is heard at once and where ending at once takes effect.
    const auto upkeep = [&] {
        if (idle_hook)
            idle_hook();
        progress.announce_stop(log);
        if (engine && progress.abandon_requested())
            engine->end_browsers_now();
    };
    const auto start = [&]() -> std::unique_ptr<automation::Automation> {
        std::unique_ptr<cdp::CdpAutomation> started
            = start_automation(upkeep, [&log](const QString &line) { log.log(line); });
        engine = started.get();
        return started;
    };
    run(start);
}

} // namespace

CheckFunction system_check_function()
{
    return [](const RegistrationRequest &sign_in, ProgressLog &log, RunProgress &progress) {
        with_engine({}, log, progress,
            [&](const AutomationStarter &start) { run_check(start, find_system_browser, sign_in, log, progress); });
    };
}

RegisterFunction system_register_function(std::function<void()> idle_hook)
{
    return [idle_hook = std::move(idle_hook)](
               const RegistrationRequest &request, ProgressLog &log, RunProgress &progress) {
        with_engine(idle_hook, log, progress, [&](const AutomationStarter &start) {
            run_register(start, find_system_browser, request.ip, request.admin_id, request.admin_pw, request.items,
                request.headful, log, progress);
        });
    };
}

} // namespace tavelin
