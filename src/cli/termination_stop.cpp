/*
 * Routes termination signals to a stop request through process-wide atomics, since a signal
 * handler receives no object pointer.
 */
#include "cli/termination_stop.h"

#include <atomic>

#ifndef _WIN32
#include <csignal>
#endif

namespace tavelin {

namespace {

std::atomic<StopRequest *> stop_target { nullptr };
std::atomic<int> received_signal { 0 };

#ifndef _WIN32
constexpr int signals[] = { SIGTERM, SIGHUP };
struct sigaction previous[2] {};

void on_signal(int signal) noexcept
{
    // Stored before abandon(), so that code reacting to the stop already finds the signal in
    // received().
    received_signal.store(signal);
    if (StopRequest *stop = stop_target.load())
        stop->abandon();
}
#endif

} // namespace

TerminationStop::TerminationStop(StopRequest &stop)
{
    // The target is set before the handlers are installed and cleared after they are restored, so
    // the handler finds it throughout.
    stop_target.store(&stop);
#ifndef _WIN32
    struct sigaction action
    {
    };
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i)
        sigaction(signals[i], &action, &previous[i]);
#endif
}

TerminationStop::~TerminationStop()
{
#ifndef _WIN32
    for (int i = 0; i < 2; ++i)
        sigaction(signals[i], &previous[i], nullptr);
#endif
    stop_target.store(nullptr);
}

int TerminationStop::received() noexcept
{
    return received_signal.load();
}

} // namespace tavelin
