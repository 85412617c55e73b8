#pragma once

#include <functional>
#include <memory>

#include "console/registration_run.h"
#include "console/run_command.h"
#include "host/system_browser.h"
#include "isolated_launch.h"

namespace tavelin::test {

// The product's run over an engine whose browser reaches nothing beyond 127.0.0.1; `idle_hook` as the
// window installs it, a shorter default limit for runs that are meant to wait one out.
inline RegisterFunction isolated_register(std::function<void()> idle_hook = {}, int default_timeout_ms = 30000)
{
    return
        [idle_hook, default_timeout_ms](const RegistrationRequest &request, ProgressLog &log, RunProgress &progress) {
            const AutomationStarter start = [&] {
                return std::make_unique<cdp::CdpAutomation>(isolated_launch_options(idle_hook, default_timeout_ms));
            };
            run_register(start, find_system_browser, request.ip, request.admin_id, request.admin_pw, request.items,
                request.headful, log, progress);
        };
}

} // namespace tavelin::test
