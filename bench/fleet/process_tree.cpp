#include "process_tree.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include "process_stat.h"

namespace tavelin::bench {

namespace {

long long pss_of(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long long kb = 0;
    while (file >> key) {
        if (key == "Pss:") {
            file >> kb;
            return kb * 1024;
        }
        file.ignore(1 << 20, '\n');
    }
    return 0;
}

} // namespace

ProcessTree::ProcessTree(pid_t root, std::set<pid_t> left_out)
    : m_root(root)
    , m_left_out(std::move(left_out))
{ }

long long ProcessTree::sample(bool with_memory)
{
    std::map<pid_t, test::ProcessStat> all;
    for (const test::ProcessStat &stat : test::all_process_stats())
        all[static_cast<pid_t>(stat.pid)] = stat;
    std::set<pid_t> tree = { m_root };
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[pid, stat] : all) {
            if (!tree.count(pid) && tree.count(stat.parent) && !m_left_out.count(pid)) {
                tree.insert(pid);
                grew = true;
            }
        }
    }
    long long pss = 0;
    for (const pid_t pid : tree) {
        const auto found = all.find(pid);
        if (found == all.end())
            continue;
        if (with_memory)
            pss += pss_of(pid);
        m_ticks[{ pid, found->second.start_ticks }] = found->second.user_ticks + found->second.system_ticks;
    }
    m_peak_pss = std::max(m_peak_pss, pss);
    return pss;
}

double ProcessTree::cpu_seconds() const
{
    long long ticks = 0;
    for (const auto &[process, used] : m_ticks)
        ticks += used;
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

} // namespace tavelin::bench
