#pragma once

#include "console/run_observer.h"
#include "console/stop_request.h"

namespace tavelin {

// What a caller of the run command may hand it besides the request: a stop request to honour and an
// observer to tell how the run goes. Both are borrowed for the run; either may be absent.
struct RunControl
{
    StopRequest *stop = nullptr;
    RunObserver *observer = nullptr;
};

} // namespace tavelin
