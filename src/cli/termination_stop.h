#pragma once

#include "console/stop_request.h"

namespace tavelin {

// While it lives, SIGTERM and SIGHUP end the run at once (StopRequest::abandon): the browser is
// ended and the profile removed on the run's usual way out, without signing out. Nothing on Windows,
// where a terminal program gets neither. One at a time.
class TerminationStop final
{
public:
    explicit TerminationStop(StopRequest &stop);
    ~TerminationStop();
    TerminationStop(const TerminationStop &) = delete;
    TerminationStop &operator=(const TerminationStop &) = delete;

    // The signal that came, or 0.
    static int received() noexcept;
};

} // namespace tavelin
