#pragma once

#include <functional>
#include <memory>

#include "automation/browser.h"
#include "cdp/launch_options.h"
#include "console/registration_request.h"

namespace tavelin {

// Hands a started facility on to the run in its place; a benchmark times its calls this way.
using FacilityWrap = std::function<std::unique_ptr<automation::Automation>(std::unique_ptr<automation::Automation>)>;

// The register and check functions of the product: each run drives the system's Edge or Chrome in
// an engine of its own, started with `options`. The run sets the options' idle_hook and notice: its
// waits call `idle_hook` (at least every 50 ms; the window keeps itself painted), announce a stop
// request at once and end the browser at once when the run is abandoned, and the engine's notices go
// to the run's log. `wrap`, when given, gets each started facility.
RunFunctions engine_run_functions(
    cdp::LaunchOptions options = {}, std::function<void()> idle_hook = {}, FacilityWrap wrap = {});

} // namespace tavelin
