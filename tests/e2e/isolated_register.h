#pragma once

#include <memory>

#include "cdp/cdp_automation.h"
#include "console/registration_run.h"
#include "console/run_command.h"
#include "console/system_browser.h"

namespace tavelin::test {

// The product's run, but with a browser that resolves no host except loopback and uses no proxy, so
// that a test's run reaches nothing beyond the simulator on 127.0.0.1.
inline RegisterFunction isolated_register()
{
    return [](const QString &ip, const QString &admin_id, const QString &admin_pw,
               const std::vector<RegistrationItem> &items, bool headful, ProgressLog &log) {
        const AutomationStarter start = [] {
            cdp::LaunchOptions options;
            options.test_network_isolation = true;
            return std::make_unique<cdp::CdpAutomation>(options);
        };
        run_register(start, find_system_browser, ip, admin_id, admin_pw, items, headful, log);
    };
}

} // namespace tavelin::test
