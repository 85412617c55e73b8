/*
 * Measures a process and its descendants by scanning /proc afresh at each sample. Every scan reads
 * the parent, CPU ticks and start time of all processes, grows the tree from the root by parent
 * links, then adds up memory if asked. Ticks are kept between samples, so CPU time is a running
 * record, while memory is a momentary sum of which only the peak is stored.
 */
#include "process_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace tavelin::bench {

namespace {

struct Stat
{
    pid_t parent = 0;
    unsigned long long ticks = 0; // utime + stime
    unsigned long long start = 0;
};

// One read, no streams: this runs for every process of the machine at every sample, on the cores
// being measured.
bool read_stat(const char *pid, Stat &stat)
{
    char path[300]; // a directory name of /proc is at most 255 bytes
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char line[1024];
    const ssize_t got = ::read(fd, line, sizeof line - 1);
    ::close(fd);
    if (got <= 0)
        return false;
    line[got] = '\0';
    // The name may itself contain spaces or ')', so the last ')' marks its end: in "42 (a) b) S 1"
    // the search must not stop after "a". Three characters further on, the state letter is passed.
    const char *name_end = std::strrchr(line, ')');
    if (!name_end)
        return false;
    // After the name: state(3), then numbers ppid(4) ... utime(14) stime(15) ... starttime(22).
    const char *at = name_end + 3;
    // Index n holds stat field n + 3, hence 1 for the parent, 11 and 12 for the ticks, 19 for the
    // start time. Index 0, the state, stays unused.
    unsigned long long field[20] = {};
    for (int n = 1; n < 20; ++n) {
        char *end = nullptr;
        field[n] = std::strtoull(at, &end, 10);
        if (end == at)
            return false;
        at = end;
    }
    stat.parent = static_cast<pid_t>(field[1]);
    stat.ticks = field[11] + field[12];
    stat.start = field[19];
    return true;
}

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
    std::map<pid_t, Stat> all;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return 0;
    while (const dirent *found = ::readdir(proc)) {
        if (found->d_name[0] < '1' || found->d_name[0] > '9')
            continue;
        Stat stat;
        if (read_stat(found->d_name, stat))
            all[static_cast<pid_t>(std::atoll(found->d_name))] = stat;
    }
    ::closedir(proc);
    std::set<pid_t> tree = { m_root };
    // Passes repeat until one adds nothing, because the map is ordered by pid and a child may have
    // a lower pid than its parent. With root 900, child 950 and grandchild 120, the first pass
    // adds 950 and the second 120.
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
        // Assigned, not added, since the kernel's ticks are already totals: readings of 30 and
        // then 50 count as 50. The start time in the key keeps a reused pid from overwriting the
        // process that had it before.
        m_ticks[{ pid, found->second.start }] = found->second.ticks;
    }
    m_peak_pss = std::max(m_peak_pss, pss);
    return pss;
}

double ProcessTree::cpu_seconds() const
{
    unsigned long long ticks = 0;
    for (const auto &[process, used] : m_ticks)
        ticks += used;
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

} // namespace tavelin::bench
