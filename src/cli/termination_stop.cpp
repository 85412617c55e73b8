/*
 * Routes three termination signals to one StopRequest through file-level state. The constructor
 * sets the target and the texts before it installs the handlers, and the destructor restores the
 * old handlers before it clears the target, so an installed handler finds both ready. The last
 * signal stays readable through received after the object is gone.
 */
#include "cli/termination_stop.h"

#include <array>
#include <atomic>

#ifndef _WIN32
#include <csignal>
#endif

#include "cli/cli_texts.h"

namespace tavelin {

namespace {

std::atomic<StopRequest *> stop_target { nullptr };
std::atomic<int> received_signal { 0 };

#ifndef _WIN32
// SIGQUIT too: its default action would leave the browser and its profile behind.
constexpr std::array<int, 3> signals = { SIGTERM, SIGHUP, SIGQUIT };
// In the order of `signals`: one index ties together a signal, its name, its text and its previous
// action.
constexpr std::array<const char16_t *, 3> signal_names = { u"SIGTERM", u"SIGHUP", u"SIGQUIT" };
// Made before a handler is installed: a handler only hands over a pointer.
std::array<QString, 3> announcements;
std::array<struct sigaction, 3> previous {};

void on_signal(int signal) noexcept
{
    received_signal.store(signal);
    // Loaded once, so that the test and the call use the same pointer.
    StopRequest *stop = stop_target.load();
    for (std::size_t i = 0; stop && i < signals.size(); ++i) {
        if (signals[i] == signal)
            stop->abandon(&announcements[i]);
    }
}
#endif

} // namespace

TerminationStop::TerminationStop(StopRequest &stop)
{
    stop_target.store(&stop);
#ifndef _WIN32
    for (std::size_t i = 0; i < signals.size(); ++i)
        announcements[i] = cli_text::log_terminate_requested.arg(QStringView(signal_names[i]));
    struct sigaction action
    {
    };
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < signals.size(); ++i)
        sigaction(signals[i], &action, &previous[i]);
#endif
}

TerminationStop::~TerminationStop()
{
#ifndef _WIN32
    for (std::size_t i = 0; i < signals.size(); ++i)
        sigaction(signals[i], &previous[i], nullptr);
#endif
    stop_target.store(nullptr);
}

int TerminationStop::received() noexcept
{
    return received_signal.load();
}

} // namespace tavelin
