#include "cdp/browser_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cdp/stray_helpers.h"

namespace tavelin::cdp {

namespace {

constexpr const char *marker_name = "owner.pid";

std::string temp_root()
{
    const char *tmp = std::getenv("TMPDIR");
    return (tmp && *tmp) ? std::string(tmp) : std::string("/tmp");
}

// Field 22 of /proc/<pid>/stat tells a recycled pid from the process that wrote the marker.
std::string start_time_of(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return {};
    const auto close_paren = line.rfind(')');
    if (close_paren == std::string::npos)
        return {};
    std::istringstream fields(line.substr(close_paren + 2));
    std::string field;
    for (int index = 3; index <= 22 && (fields >> field); ++index) {
        if (index == 22)
            return field;
    }
    return {};
}

bool owner_alive(const std::filesystem::path &dir)
{
    std::ifstream marker(dir / marker_name);
    long pid = 0;
    std::string start;
    if (!(marker >> pid >> start) || pid <= 0) {
        // A directory without a marker may be one that another launch is creating right now.
        struct stat info
        {
        };
        if (::stat(dir.c_str(), &info) != 0)
            return false;
        return std::time(nullptr) - info.st_mtime < 2;
    }
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    return start_time_of(pid) == start;
}

} // namespace

std::string create_profile_dir(const std::string &app_name, std::string &error)
{
    std::string pattern = temp_root() + "/" + app_name + "-profile-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error = std::string("Cannot create the browser profile directory: ") + std::strerror(errno);
        return {};
    }
    ::chmod(pattern.c_str(), 0700);
    std::ofstream marker(pattern + "/" + marker_name);
    marker << ::getpid() << ' ' << start_time_of(::getpid()) << '\n';
    if (!marker) {
        error = "Cannot write the browser profile marker";
        remove_profile_dir(pattern, 0);
        return {};
    }
    return pattern;
}

bool remove_profile_dir_once(const std::string &path, bool &worth_retrying)
{
    // What is left is a dying browser's last writes: the next pass may find it gone.
    worth_retrying = true;
    // The marker goes last: a removal cut short by a dying browser leaves a directory that the
    // next sweep still recognises as stale.
    std::error_code code;
    bool others_left = false;
    for (const auto &entry : std::filesystem::directory_iterator(path, code)) {
        if (entry.path().filename() == marker_name)
            continue;
        std::error_code entry_code;
        std::filesystem::remove_all(entry.path(), entry_code);
        others_left = others_left || std::filesystem::exists(entry.path(), entry_code);
    }
    if (!others_left) {
        std::filesystem::remove(std::filesystem::path(path) / marker_name, code);
        std::filesystem::remove(path, code);
    }
    return !std::filesystem::exists(path, code);
}

bool remove_profile_dir(const std::string &path, int retry_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(retry_ms);
    auto pause = std::chrono::milliseconds(50);
    for (;;) {
        bool worth_retrying = true;
        if (remove_profile_dir_once(path, worth_retrying))
            return true;
        if (std::chrono::steady_clock::now() + pause > deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(1000));
    }
}

void sweep_stale_profile_dirs(const std::string &app_name)
{
    const std::string prefix = app_name + "-profile-";
    std::error_code code;
    std::filesystem::directory_iterator it(temp_root(), code);
    if (code)
        return;
    for (const auto &entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !entry.is_directory(code))
            continue;
        struct stat info
        {
        };
        if (::lstat(entry.path().c_str(), &info) != 0 || info.st_uid != ::getuid() || S_ISLNK(info.st_mode))
            continue;
        if (owner_alive(entry.path()))
            continue;
        // A killed driver's browser is gone with it, but its crash handlers may still run.
        end_stray_helpers(entry.path().string(), 1000, {});
        remove_profile_dir(entry.path().string(), 1000);
    }
}

} // namespace tavelin::cdp
