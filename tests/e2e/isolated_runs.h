#pragma once

#include <functional>

#include "isolated_launch.h"
#include "run/system_run.h"

namespace tavelin::test {

// The product's runs over an engine whose browser reaches nothing beyond 127.0.0.1; `idle_hook` as the
// window installs it, a shorter default limit for runs that are meant to wait one out.
inline RunFunctions isolated_runs(std::function<void()> idle_hook = {}, int default_timeout_ms = 30000)
{
    return engine_run_functions(isolated_launch_options({}, default_timeout_ms), std::move(idle_hook));
}

} // namespace tavelin::test
