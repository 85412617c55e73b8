#pragma once

#include <functional>
#include <string>

#include "cdp/browser_process.h"

// The engine's waits outside the protocol pump, cut into slices with the caller's idle hook between
// them (see LaunchOptions::idle_hook). Without a hook they wait in one piece, as before.
namespace tavelin::cdp {

// Calls the hook when there is one; what it throws stays with it.
void call_idle_hook(const std::function<void()> &idle_hook);

// Waits up to timeout_ms for the browser's main process to exit; true when it has.
bool wait_for_exit_idling(BrowserProcess &process, int timeout_ms, const std::function<void()> &idle_hook);

// Removes a profile directory, retrying for about retry_ms while its files are still locked.
bool remove_profile_dir_idling(const std::string &path, int retry_ms, const std::function<void()> &idle_hook);

} // namespace tavelin::cdp
