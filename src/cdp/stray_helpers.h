#pragma once

#include <functional>
#include <string>

// The browser's helpers that leave its process group, such as the crash handlers that re-parent
// themselves to init: the group kill misses them, and they would outlive the run and write into
// the profile while it is being removed. They are recognised as ours by our user id and by an
// argument that names the profile directory, an absolute path unique to one launch.
namespace tavelin::cdp {

#ifdef _WIN32
// The job object ends the whole tree, helpers included.
inline bool end_stray_helpers(const std::string &, long, int, const std::function<void()> &)
{
    return true;
}
#else
// Kills every process of ours whose arguments name `profile_dir` (or a path inside it), then waits
// up to timeout_ms, calling idle_hook between slices, until none is left and `process_group` (0:
// none), already killed, has no live member either. True when none is left.
bool end_stray_helpers(
    const std::string &profile_dir, long process_group, int timeout_ms, const std::function<void()> &idle_hook);
#endif

} // namespace tavelin::cdp
