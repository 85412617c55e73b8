#pragma once

#include "console/stop_request.h"

namespace tavelin {

// While it lives, SIGTERM, SIGHUP and SIGQUIT end the run at once (StopRequest::abandon), logged as
// "중단 요청(SIGTERM): 즉시 끝냅니다": the browser is ended and the profile removed on the run's usual
// way out, without signing out. Nothing on Windows, where a terminal program gets none of them. One
// at a time.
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
