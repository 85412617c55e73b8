#include "run/system_run.h"

#include "cdp/cdp_automation.h"
#include "console/registration_run.h"
#include "host/system_browser.h"

namespace tavelin {

namespace {

// How each run starts its engine.
struct EngineSettings
{
    cdp::LaunchOptions options;
    std::function<void()> idle_hook;
    FacilityWrap wrap;
};

// Runs `run` with an engine starter whose waits do the caller's upkeep and hear a stop.
void with_engine(const EngineSettings &settings, ProgressLog &log, RunProgress &progress,
    const std::function<void(const AutomationStarter &)> &run)
{
    cdp::CdpAutomation *engine = nullptr;
    cdp::LaunchOptions options = settings.options;
    // The engine's waits are where a stop is heard at once and where ending at once takes effect.
    options.idle_hook = [&] {
        if (settings.idle_hook)
            settings.idle_hook();
        progress.announce_stop(log);
        if (engine && progress.abandon_requested())
            engine->end_browsers_now();
    };
    options.notice = [&log](const QString &line) { log.log(line); };
    const auto start = [&]() -> std::unique_ptr<automation::Automation> {
        auto started = std::make_unique<cdp::CdpAutomation>(options);
        engine = started.get();
        if (settings.wrap)
            return settings.wrap(std::move(started));
        return started;
    };
    run(start);
}

} // namespace

RunFunctions engine_run_functions(cdp::LaunchOptions options, std::function<void()> idle_hook, FacilityWrap wrap)
{
    const auto settings = std::make_shared<const EngineSettings>(
        EngineSettings { std::move(options), std::move(idle_hook), std::move(wrap) });
    RunFunctions runs;
    runs.register_items = [settings](const RegistrationRequest &request, ProgressLog &log, RunProgress &progress) {
        with_engine(*settings, log, progress,
            [&](const AutomationStarter &start) { run_register(start, find_system_browser, request, log, progress); });
    };
    runs.check = [settings](const SignIn &sign_in, bool headful, ProgressLog &log, RunProgress &progress) {
        with_engine(*settings, log, progress, [&](const AutomationStarter &start) {
            run_check(start, find_system_browser, sign_in, headful, log, progress);
        });
    };
    return runs;
}

} // namespace tavelin
