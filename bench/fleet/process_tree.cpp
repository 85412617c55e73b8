#include "process_tree.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavelin::bench {

namespace {

struct Stat
{
    pid_t parent = 0;
    unsigned long long ticks = 0; // utime + stime
    unsigned long long start = 0;
};

bool read_stat(pid_t pid, Stat &stat)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return false;
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(line.substr(close + 2));
    std::vector<std::string> f;
    std::string field;
    while (fields >> field)
        f.push_back(field);
    // Fields from 3 on: state(3) ppid(4) ... utime(14) stime(15) ... starttime(22).
    if (f.size() < 20)
        return false;
    stat.parent = static_cast<pid_t>(std::stoll(f[1]));
    stat.ticks = std::stoull(f[11]) + std::stoull(f[12]);
    stat.start = std::stoull(f[19]);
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

long long ProcessTree::sample()
{
    std::map<pid_t, Stat> all;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        Stat stat;
        if (read_stat(static_cast<pid_t>(std::stoll(name)), stat))
            all[static_cast<pid_t>(std::stoll(name))] = stat;
    }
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
        pss += pss_of(pid);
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
