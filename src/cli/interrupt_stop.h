#pragma once

#include "console/stop_request.h"
#include "platform/interrupts.h"

namespace tavelin {

// While it lives, the operator's first Ctrl+C asks `stop` for the usual stop after the item in
// progress, and any further one asks to end at once (StopRequest::abandon). One at a time.
class InterruptStop final
{
public:
    explicit InterruptStop(StopRequest &stop);
    ~InterruptStop();
    InterruptStop(const InterruptStop &) = delete;
    InterruptStop &operator=(const InterruptStop &) = delete;

private:
    platform::InterruptHandler m_handler;
};

} // namespace tavelin
