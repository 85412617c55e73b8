#pragma once

#include <optional>
#include <vector>

namespace tavelin::test {

// What /proc/<pid>/stat says of a process (Linux).
struct ProcessStat
{
    long pid = 0;
    char state = '?'; // 'Z' for a zombie
    long parent = 0;
    long group = 0;
    long long user_ticks = 0;
    long long system_ticks = 0;
    long long children_user_ticks = 0; // of its children that ended and were waited for
    long long children_system_ticks = 0;
    long long start_ticks = 0; // since the machine started: with the pid, names one process over time
};

// The stat of `pid`, or nothing when there is no such process.
std::optional<ProcessStat> read_process_stat(long pid);

// The stat of every process in /proc, zombies included.
std::vector<ProcessStat> all_process_stats();

// CPU seconds (user + system) of this process so far.
double own_cpu_seconds();

} // namespace tavelin::test
