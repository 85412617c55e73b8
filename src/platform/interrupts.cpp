#include "platform/interrupts.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace tavelin::platform {

namespace {

std::atomic<InterruptCallback> current_callback { nullptr };
std::atomic<int> interrupt_count { 0 };

void deliver() noexcept
{
    const int count = interrupt_count.fetch_add(1) + 1;
    if (const InterruptCallback callback = current_callback.load())
        callback(count);
}

#ifdef _WIN32

BOOL WINAPI on_terminal_event(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE; // closing the terminal or signing off ends the process as before
    deliver();
    return TRUE;
}

#else

struct sigaction previous_action
{
};

void on_signal(int)
{
    deliver();
}

#endif

} // namespace

InterruptHandler::InterruptHandler(InterruptCallback callback)
{
    interrupt_count.store(0);
    current_callback.store(callback);
#ifdef _WIN32
    // A process started in a terminal process group of its own inherits Ctrl+C ignored; it is ours now.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(on_terminal_event, TRUE);
#else
    struct sigaction action
    {
    };
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes carry on: only the callback's flag is to change.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_action);
#endif
}

InterruptHandler::~InterruptHandler()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(on_terminal_event, FALSE);
#else
    sigaction(SIGINT, &previous_action, nullptr);
#endif
    current_callback.store(nullptr);
}

} // namespace tavelin::platform
