#pragma once

#include <map>
#include <set>
#include <utility>

#include <sys/types.h>

namespace tavelin::bench {

// Samples a process and every process below it from /proc (Linux): memory now, and the CPU time
// each one had used when last seen, so that processes that ended still count.
class ProcessTree final
{
public:
    explicit ProcessTree(pid_t root, std::set<pid_t> left_out = {});

    // Takes one sample of the processes' CPU time and, if asked, of their memory; returns the summed
    // proportional set size (Pss) in bytes, 0 without memory. Reading the memory walks every mapping
    // of every process, so it is worth taking less often.
    long long sample(bool with_memory = true);
    long long peak_pss() const { return m_peak_pss; }
    // User and system CPU seconds of every process seen, as last seen.
    double cpu_seconds() const;

private:
    pid_t m_root;
    std::set<pid_t> m_left_out; // with everything below them
    long long m_peak_pss = 0;
    std::map<std::pair<pid_t, long long>, long long> m_ticks; // (pid, start time) -> ticks
};

} // namespace tavelin::bench
