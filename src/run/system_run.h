#pragma once

#include <functional>

#include "console/registration_request.h"

namespace tavelin {

// The registration run of the product, the system's Edge or Chrome driven by the automation engine,
// as the run command takes it. `idle_hook` runs at least every 50 ms while the engine waits (the
// window keeps itself painted).
RegisterFunction system_register_function(std::function<void()> idle_hook = {});

// The sign-in check of the product, the same steps and limits as its run.
CheckFunction system_check_function();

} // namespace tavelin
