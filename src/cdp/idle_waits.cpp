/*
 * Waits for the browser process to exit and for its profile directory to go away by trying again
 * and again until a deadline, running the hook between tries.
 */
#include "cdp/idle_waits.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "cdp/connection.h"
#include "cdp/deadline.h"

namespace tavelin::cdp {

void call_idle_hook(const std::function<void()> &idle_hook)
{
    if (!idle_hook)
        return;
    try {
        idle_hook();
    } catch (...) {
        // The caller's upkeep is no part of the engine's work.
    }
}

bool wait_for_exit_idling(BrowserProcess &process, int timeout_ms, const std::function<void()> &idle_hook)
{
    int exit_code = 0;
    if (!idle_hook)
        return process.wait_for_exit(timeout_ms, exit_code);
    const Deadline deadline = Deadline::after_ms(timeout_ms);
    for (;;) {
        // Limited by the time left, so the last slice does not run a full interval past the
        // deadline.
        const long slice = std::min<long>(deadline.remaining_ms(), Connection::idle_interval_ms);
        if (process.wait_for_exit(static_cast<int>(slice), exit_code))
            return true;
        // Checked after the wait, so the process is looked at once even with a timeout of zero.
        if (deadline.passed())
            return false;
        call_idle_hook(idle_hook);
    }
}

bool remove_profile_dir_idling(const std::string &path, int retry_ms, const std::function<void()> &idle_hook)
{
    if (!idle_hook)
        return remove_profile_dir(path, retry_ms);
    const Deadline deadline = Deadline::after_ms(retry_ms);
    bool worth_retrying = true;
    while (!remove_profile_dir_once(path, worth_retrying)) {
        // The removal itself tells through worth_retrying when another try is pointless.
        if (!worth_retrying || deadline.passed())
            return false;
        call_idle_hook(idle_hook);
        std::this_thread::sleep_for(std::chrono::milliseconds(Connection::idle_interval_ms));
    }
    return true;
}

} // namespace tavelin::cdp
