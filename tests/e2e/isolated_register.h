#pragma once

#include <functional>
#include <memory>

#include "cdp/cdp_automation.h"
#include "console/registration_run.h"
#include "console/run_command.h"
#include "host/system_browser.h"

namespace tavelin::test {

// The product's engine settings, but with a browser that resolves no host except loopback and uses
// no proxy, so that a test reaches nothing beyond the simulator on 127.0.0.1.
inline cdp::LaunchOptions isolated_options(std::function<void()> idle_hook = {}, int default_timeout_ms = 30000)
{
    cdp::LaunchOptions options;
    options.test_network_isolation = true;
    options.idle_hook = std::move(idle_hook);
    options.default_timeout_ms = default_timeout_ms;
    return options;
}

// The product's run over that engine; `idle_hook` as the window installs it, a shorter default limit
// for runs that are meant to wait one out.
inline RegisterFunction isolated_register(std::function<void()> idle_hook = {}, int default_timeout_ms = 30000)
{
    return
        [idle_hook, default_timeout_ms](const RegistrationRequest &request, ProgressLog &log, RunProgress &progress) {
            const AutomationStarter start
                = [&] { return std::make_unique<cdp::CdpAutomation>(isolated_options(idle_hook, default_timeout_ms)); };
            run_register(start, find_system_browser, request.ip, request.admin_id, request.admin_pw, request.items,
                request.headful, log, progress);
        };
}

} // namespace tavelin::test
