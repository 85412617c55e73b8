#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Platform layer of the engine: starts the browser with its two debugging pipes, moves bytes and
// ends the whole process tree. Qt-free (standard library and the OS API only) so that the Windows
// implementation builds with any Windows compiler and with the mingw-w64 cross compiler.
namespace tavelin::cdp {

struct SpawnRequest
{
    std::string executable; // UTF-8 path
    std::vector<std::string> args; // UTF-8, without argv[0]; the platform adds its pipe flags
    // "NAME=value", UTF-8: set in the browser's environment, which is ours without our secrets.
    std::vector<std::string> environment_settings = {};
};

enum class WriteResult {
    written,
    pipe_gone, // the browser end is closed
    timed_out, // nothing was written: the stream is still whole
    timed_out_midway, // part of the message was written: the stream cannot be resynchronised
};

class BrowserProcess
{
public:
    virtual ~BrowserProcess() = default; // kills the tree if still running, closes every handle

    // Starts the browser. On failure returns null and sets `error` to a one-line English reason.
    static std::unique_ptr<BrowserProcess> spawn(const SpawnRequest &request, std::string &error);

    // Command pipe (browser reads). Waits for the browser to make room until `deadline` (none: no
    // limit); never raises SIGPIPE.
    virtual WriteResult write_all(const char *data, std::size_t size,
        std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt)
        = 0;
    // Reply pipe (browser writes). Blocking; returns the byte count, 0 at end of pipe, -1 on error.
    virtual long read_replies(char *buffer, std::size_t size) = 0;
    // Browser's standard error. Blocking; same return convention.
    virtual long read_stderr(char *buffer, std::size_t size) = 0;
    // Closing our command end is the browser's signal to exit by itself.
    virtual void close_command_pipe() = 0;
    // Waits up to timeout_ms for the main process to exit; true when it has (exit_code then set).
    // The exited process is not reaped yet, so its id cannot be reused before kill_tree.
    virtual bool wait_for_exit(int timeout_ms, int &exit_code) = 0;
    // Ends the whole process tree at once, then reaps the main process.
    virtual void kill_tree() = 0;
    virtual long pid() const = 0;
};

// Private profile directory for one launch: created readable by the current user only, with a
// marker naming our process so that later launches can sweep directories whose owner is gone.
std::string create_profile_dir(const std::string &app_name, std::string &error);
// Removes the directory, retrying with back-off for about retry_ms while files are still locked.
bool remove_profile_dir(const std::string &path, int retry_ms = 10000);
// One removal pass: true when the directory is gone. Otherwise `worth_retrying` says whether what
// is left may still go (files held open for a while), rather than stay whatever the wait.
bool remove_profile_dir_once(const std::string &path, bool &worth_retrying);
// Removes leftover profile directories of `app_name` whose owner process no longer runs.
void sweep_stale_profile_dirs(const std::string &app_name);

} // namespace tavelin::cdp
