#include "cdp/stray_helpers.h"

#include <cerrno>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "cdp/deadline.h"
#include "cdp/idle_waits.h"

namespace tavelin::cdp {

namespace {

std::string read_proc(long pid, const char *entry)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + entry, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Real and effective user ids both ours, and not a zombie (which holds nothing and cannot write).
bool live_and_same_user(long pid)
{
    std::istringstream status(read_proc(pid, "status"));
    std::string line;
    bool live = false, same_user = false;
    while (std::getline(status, line)) {
        if (line.rfind("State:", 0) == 0) {
            live = line.find('Z') == std::string::npos && line.find('X') == std::string::npos;
        } else if (line.rfind("Uid:", 0) == 0) {
            std::istringstream ids(line.substr(4));
            long real = -1, effective = -1;
            ids >> real >> effective;
            same_user = real == static_cast<long>(::getuid()) && effective == static_cast<long>(::getuid());
        }
    }
    return live && same_user;
}

// An argument such as "--database=<profile>/config/…" or the bare path; a mere prefix of a longer
// name does not count.
bool an_argument_names(const std::string &command_line, const std::string &profile_dir)
{
    std::istringstream arguments(command_line);
    std::string argument;
    while (std::getline(arguments, argument, '\0')) {
        const auto equals = argument.find('=');
        const std::string value
            = argument.rfind("-", 0) == 0 && equals != std::string::npos ? argument.substr(equals + 1) : argument;
        if (value == profile_dir || value.rfind(profile_dir + "/", 0) == 0)
            return true;
    }
    return false;
}

bool is_ours(long pid, const std::string &profile_dir)
{
    return live_and_same_user(pid) && an_argument_names(read_proc(pid, "cmdline"), profile_dir);
}

std::vector<long> helpers_of(const std::string &profile_dir)
{
    std::vector<long> found;
    std::error_code code;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", code)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long pid = std::stol(name);
        if (pid != ::getpid() && is_ours(pid, profile_dir))
            found.push_back(pid);
    }
    return found;
}

// Through a pidfd, checked again once it is open, so that a recycled pid is never signalled.
void kill_helper(long pid, const std::string &profile_dir)
{
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd < 0) {
        if (errno == ENOSYS)
            ::kill(static_cast<pid_t>(pid), SIGKILL); // a kernel older than 5.3
        return;
    }
    if (is_ours(pid, profile_dir))
        ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
    ::close(pidfd);
}

} // namespace

bool end_stray_helpers(const std::string &profile_dir, int timeout_ms, const std::function<void()> &idle_hook)
{
    // Only an absolute path can be unique to one launch.
    if (profile_dir.empty() || profile_dir.front() != '/' || profile_dir.back() == '/')
        return true;
    const Deadline deadline = Deadline::after_ms(std::max(timeout_ms, 1));
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
        const std::vector<long> helpers = helpers_of(profile_dir);
        if (helpers.empty())
            return true;
        for (const long pid : helpers)
            kill_helper(pid, profile_dir);
        if (deadline.passed())
            return false;
        call_idle_hook(idle_hook);
        std::this_thread::sleep_for(std::min(pause, std::chrono::milliseconds(deadline.remaining_ms())));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

} // namespace tavelin::cdp
