#pragma once

#include <functional>

#include "cdp/launch_options.h"
#include "console/registration_request.h"
#include "run/system_run.h"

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

// The product's runs over that engine; `idle_hook` as the window installs it, a shorter default limit
// for runs that are meant to wait one out.
inline RunFunctions isolated_runs(std::function<void()> idle_hook = {}, int default_timeout_ms = 30000)
{
    return engine_run_functions(isolated_options({}, default_timeout_ms), std::move(idle_hook));
}

} // namespace tavelin::test
