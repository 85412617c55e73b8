#include "cdp/owner_marker_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavelin::cdp {

namespace {

constexpr const char *marker_tag = "tavelin-owner 2";
// Ours are about 150 bytes.
constexpr off_t max_marker_bytes = 512;

std::string first_line_of(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string start_time_of(const std::string &stat_path)
{
    const std::string line = first_line_of(stat_path);
    const auto close_paren = line.rfind(')');
    if (close_paren == std::string::npos || close_paren + 2 > line.size())
        return {};
    std::istringstream fields(line.substr(close_paren + 2));
    std::string field;
    for (int index = 3; index <= 22 && (fields >> field); ++index) {
        if (index == 22)
            return field;
    }
    return {};
}

std::string link_text(const char *path)
{
    std::error_code code;
    return std::filesystem::read_symlink(path, code).string();
}

// A /proc mounted for another pid namespace (as after a bare `unshare -fp`) shows other processes
// under our pids.
bool proc_shows_our_namespace()
{
    return link_text("/proc/self") == std::to_string(::getpid());
}

} // namespace

OwnerIdentity current_owner()
{
    OwnerIdentity owner;
    owner.pid = ::getpid();
    // Through /proc/self, which names this process whichever namespace /proc was mounted for.
    owner.start_time = start_time_of("/proc/self/stat");
    owner.boot_id = first_line_of("/proc/sys/kernel/random/boot_id");
    owner.pid_namespace = link_text("/proc/self/ns/pid");
    owner.machine_id = first_line_of("/etc/machine-id");
    return owner;
}

// "PID START" first, as earlier versions wrote and read it, so that they keep telling a live run
// from a dead one; then what tells this process apart across namespaces and machines.
std::string marker_text(const OwnerIdentity &owner)
{
    return std::to_string(owner.pid) + " " + owner.start_time + "\n" + marker_tag + "\nboot=" + owner.boot_id
        + "\npidns=" + owner.pid_namespace + "\nmachine=" + owner.machine_id + "\n";
}

std::optional<std::string> read_marker_file(const std::string &path)
{
    struct stat before
    {
    };
    // Not even opened when it is no regular file: opening a device node may do something.
    if (::lstat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size > max_marker_bytes)
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat opened
    {
    };
    std::string text;
    // What was opened is what was looked at, not something swapped in between.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == before.st_dev
        && opened.st_ino == before.st_ino) {
        char buffer[max_marker_bytes + 1];
        ssize_t got = 0;
        while (text.size() <= static_cast<std::size_t>(max_marker_bytes)
            && ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))) {
            if (got > 0)
                text.append(buffer, static_cast<std::size_t>(got));
        }
        if (got < 0 || text.size() > static_cast<std::size_t>(max_marker_bytes))
            text.clear();
    }
    ::close(fd);
    if (text.empty())
        return std::nullopt;
    return text;
}

std::optional<OwnerIdentity> parse_marker(const std::string &text)
{
    std::istringstream lines(text);
    std::string first, tag;
    if (!std::getline(lines, first) || !std::getline(lines, tag) || tag != marker_tag)
        return std::nullopt;
    const auto space = first.find(' ');
    const std::string pid = first.substr(0, space);
    OwnerIdentity owner;
    owner.start_time = space == std::string::npos ? "" : first.substr(space + 1);
    const auto all_digits = [](const std::string &field) {
        return !field.empty() && field.size() <= 20 && field.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!all_digits(pid) || pid.size() > 10 || !all_digits(owner.start_time))
        return std::nullopt;
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        const std::string key = line.substr(0, equals),
                          value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (key == "boot")
            owner.boot_id = value;
        else if (key == "pidns")
            owner.pid_namespace = value;
        else if (key == "machine")
            owner.machine_id = value;
    }
    owner.pid = std::stol(pid);
    if (owner.pid <= 0 || owner.boot_id.empty() || owner.pid_namespace.empty())
        return std::nullopt;
    return owner;
}

OwnerState owner_state(const OwnerIdentity &owner)
{
    const OwnerIdentity self = current_owner();
    if (self.boot_id.empty() || self.pid_namespace.empty())
        return OwnerState::unknown;
    if (owner.boot_id != self.boot_id) {
        // The same machine since restarted: nothing of that boot runs any more.
        const bool same_machine = !self.machine_id.empty() && owner.machine_id == self.machine_id;
        return same_machine ? OwnerState::gone : OwnerState::unknown;
    }
    if (owner.pid_namespace != self.pid_namespace || !proc_shows_our_namespace())
        return OwnerState::unknown;
    if (::kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno == ESRCH)
        return OwnerState::gone;
    // A recycled pid: another process with another start time.
    return start_time_of("/proc/" + std::to_string(owner.pid) + "/stat") == owner.start_time ? OwnerState::alive
                                                                                             : OwnerState::gone;
}

} // namespace tavelin::cdp
