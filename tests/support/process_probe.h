/*
 * Answers questions about running processes by reading /proc: which live processes belong to a
 * group or mention a text, which TCP sockets are listening, and which sockets a process holds.
 * Both socket functions give inodes as text, so a test can intersect the two sets to see whether a
 * process listens. Nothing is cached, so eventually() can poll these functions until a process has
 * come or gone.
 */
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

#include "process_stat.h"

namespace tavelin::test {

// A file that cannot be opened reads as an empty string, so a process that ends in the middle of a
// search simply does not match.
inline std::string read_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Calls `visit(stat)` for every live process (zombies left out).
template <typename Visit> void for_each_live_process(Visit visit)
{
    for (const ProcessStat &stat : all_process_stats()) {
        if (stat.state != 'Z')
            visit(stat);
    }
}

// Pids whose process group is `pgid` (the browser is its group's leader).
inline std::vector<long> process_group_members(long pgid)
{
    std::vector<long> members;
    for_each_live_process([&](const ProcessStat &stat) {
        if (stat.group == pgid)
            members.push_back(stat.pid);
    });
    return members;
}

// Live processes whose command line mentions `text` (e.g. a profile directory).
inline std::vector<long> processes_mentioning(const std::string &text)
{
    std::vector<long> found;
    for_each_live_process([&](const ProcessStat &stat) {
        // The kernel separates the arguments in cmdline with NUL bytes, so a text that spans two
        // arguments with a blank between them is not found.
        if (read_text("/proc/" + std::to_string(stat.pid) + "/cmdline").find(text) != std::string::npos)
            found.push_back(stat.pid);
    });
    return found;
}

// Socket inodes of TCP sockets in LISTEN state (IPv4 and IPv6).
inline std::set<std::string> listening_tcp_inodes()
{
    std::set<std::string> inodes;
    for (const char *table : { "/proc/net/tcp", "/proc/net/tcp6" }) {
        std::istringstream lines(read_text(table));
        std::string line;
        // Drops the line of column headings.
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            // The state is in hexadecimal, and 0A is LISTEN.
            if (state == "0A")
                inodes.insert(inode);
        }
    }
    return inodes;
}

inline std::set<std::string> socket_inodes_of(long pid)
{
    std::set<std::string> inodes;
    std::error_code code;
    // With the error code given, a directory that cannot be opened yields no entries, and the
    // result is empty.
    for (const auto &fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", code)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), code).string();
        // A link reads like "socket:[12345]", 14 characters: skipping 8 and taking 14 - 9 = 5
        // leaves "12345".
        if (target.rfind("socket:[", 0) == 0)
            inodes.insert(target.substr(8, target.size() - 9));
    }
    return inodes;
}

template <typename Predicate> bool eventually(Predicate predicate, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The predicate is tried before the clock is looked at, so it runs at least once even with a
    // limit of zero.
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace tavelin::test
