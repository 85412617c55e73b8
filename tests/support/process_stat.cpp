#include "process_stat.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavelin::test {

namespace {

// One read and no streams: a benchmark reads every process of the machine at every sample, on the
// cores it measures.
std::optional<ProcessStat> read_stat_file(const char *pid_text)
{
    char path[300]; // a directory name of /proc is at most 255 bytes
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid_text);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char line[1024];
    const ssize_t got = ::read(fd, line, sizeof line - 1);
    ::close(fd);
    if (got <= 0)
        return std::nullopt;
    line[got] = '\0';
    // The command name in parentheses may hold blanks and parentheses: the fields are counted after
    // its last ')'.
    const char *name_end = std::strrchr(line, ')');
    if (!name_end || name_end[1] != ' ' || name_end[2] == '\0')
        return std::nullopt;
    // After the name: state, then numbers ppid(1) pgrp(2) ... utime(11) stime(12) cutime(13)
    // cstime(14) ... starttime(19).
    long long field[20] = {};
    const char *at = name_end + 3;
    for (int n = 1; n < 20; ++n) {
        char *end = nullptr;
        field[n] = std::strtoll(at, &end, 10);
        if (end == at)
            return std::nullopt;
        at = end;
    }
    ProcessStat stat;
    stat.pid = std::atol(pid_text);
    stat.state = name_end[2];
    stat.parent = static_cast<long>(field[1]);
    stat.group = static_cast<long>(field[2]);
    stat.user_ticks = field[11];
    stat.system_ticks = field[12];
    stat.children_user_ticks = field[13];
    stat.children_system_ticks = field[14];
    stat.start_ticks = field[19];
    return stat;
}

} // namespace

std::optional<ProcessStat> read_process_stat(long pid)
{
    char pid_text[32];
    std::snprintf(pid_text, sizeof pid_text, "%ld", pid);
    return read_stat_file(pid_text);
}

std::vector<ProcessStat> all_process_stats()
{
    std::vector<ProcessStat> stats;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return stats;
    while (const dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        if (std::optional<ProcessStat> stat = read_stat_file(entry->d_name))
            stats.push_back(*stat);
    }
    ::closedir(proc);
    return stats;
}

double own_cpu_seconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace tavelin::test
