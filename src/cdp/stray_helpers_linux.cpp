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

std::string read_proc(long pid, const char *file)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file, std::ios::binary);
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

// Whether `path` is `dir` or lies inside it, compared component by component.
bool lies_in(const std::filesystem::path &path, const std::filesystem::path &dir)
{
    auto in_path = path.begin();
    for (const auto &part : dir) {
        if (part.empty())
            continue; // a trailing separator
        if (in_path == path.end() || *in_path != part)
            return false;
        ++in_path;
    }
    return true;
}

// An argument such as "--database=<profile>/config/…" or the bare path, as an absolute path once
// lexically normalised: a mere prefix of a longer name does not count, nor does a path that
// leaves the profile again through "..".
bool an_argument_names(const std::string &command_line, const std::string &profile_dir)
{
    const std::filesystem::path profile = std::filesystem::path(profile_dir).lexically_normal();
    std::istringstream arguments(command_line);
    std::string argument;
    while (std::getline(arguments, argument, '\0')) {
        const auto equals = argument.find('=');
        const std::string value
            = argument.rfind("-", 0) == 0 && equals != std::string::npos ? argument.substr(equals + 1) : argument;
        if (!value.empty() && value.front() == '/' && lies_in(std::filesystem::path(value).lexically_normal(), profile))
            return true;
    }
    return false;
}

bool is_ours(long pid, const std::string &profile_dir)
{
    return live_and_same_user(pid) && an_argument_names(read_proc(pid, "cmdline"), profile_dir);
}

// Live members of the process group (none for group 0), whatever their command line says:
// Chromium rewrites its children's titles into one string.
bool group_has_members(long group)
{
    if (group <= 0)
        return false;
    std::error_code code;
    for (const auto &child : std::filesystem::directory_iterator("/proc", code)) {
        const std::string name = child.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = read_proc(std::stol(name), "stat");
        const auto close_paren = stat.rfind(')');
        if (close_paren == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close_paren + 1));
        std::string state;
        long parent = 0, process_group = 0;
        if (fields >> state >> parent >> process_group && process_group == group && state != "Z" && state != "X")
            return true;
    }
    return false;
}

std::vector<long> helpers_of(const std::string &profile_dir)
{
    std::vector<long> found;
    std::error_code code;
    for (const auto &child : std::filesystem::directory_iterator("/proc", code)) {
        const std::string name = child.path().filename().string();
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

bool end_stray_helpers(
    const std::string &profile_dir, long process_group, int timeout_ms, const std::function<void()> &idle_hook)
{
    // Only an absolute path, already in its normal form, can be unique to one launch ("/x/.." is not).
    const bool named = !profile_dir.empty() && profile_dir.front() == '/' && profile_dir.back() != '/'
        && std::filesystem::path(profile_dir).lexically_normal() == std::filesystem::path(profile_dir);
    const Deadline deadline = Deadline::after_ms(std::max(timeout_ms, 1));
    auto pause = std::chrono::milliseconds(5);
    for (bool first = true;; first = false) {
        const std::vector<long> helpers = named ? helpers_of(profile_dir) : std::vector<long> {};
        // The group has had its kill; what is left of it is on its way out.
        if (helpers.empty() && !group_has_members(process_group))
            return true;
        for (const long pid : helpers)
            kill_helper(pid, profile_dir);
        // What was killed gets one look after its kill, even when a slow scan used up the time.
        if (!first && deadline.passed())
            return false;
        call_idle_hook(idle_hook);
        std::this_thread::sleep_for(first ? pause : std::min<std::chrono::milliseconds>(pause, deadline.remaining()));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

} // namespace tavelin::cdp
