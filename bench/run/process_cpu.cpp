#include "process_cpu.h"

#include <unistd.h>

#include <vector>

#include "process_stat.h"

namespace tavelin::bench {

double browser_tree_cpu_seconds()
{
    const std::vector<test::ProcessStat> processes = test::all_process_stats();
    // The engine starts the browser as a child of ours that leads its own process group.
    long browser_group = 0;
    for (const test::ProcessStat &process : processes) {
        if (process.parent == getpid() && process.group == process.pid)
            browser_group = process.group;
    }
    if (browser_group == 0)
        return 0;
    long long ticks = 0;
    for (const test::ProcessStat &process : processes) {
        if (process.group == browser_group)
            ticks += process.user_ticks + process.system_ticks + process.children_user_ticks
                + process.children_system_ticks;
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace tavelin::bench
