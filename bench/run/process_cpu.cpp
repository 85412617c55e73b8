#include "process_cpu.h"

#include <sys/resource.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QList>

namespace tavelin::bench {

namespace {

struct ProcessStat
{
    long pid = 0;
    long parent = 0;
    long group = 0;
    double cpu_seconds = 0; // utime + stime + cutime + cstime
};

// /proc/PID/stat: the name in parentheses may hold blanks, so the fields are counted after its ')'.
std::optional<ProcessStat> read_stat(const QString &pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    const qsizetype name_end = text.lastIndexOf(')');
    if (name_end < 0)
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(name_end + 2).split(' ');
    // After the name: state(0) ppid(1) pgrp(2) ... utime(11) stime(12) cutime(13) cstime(14).
    if (fields.size() < 15)
        return std::nullopt;
    static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    ProcessStat stat;
    stat.pid = pid.toLong();
    stat.parent = fields[1].toLong();
    stat.group = fields[2].toLong();
    for (int i = 11; i <= 14; ++i)
        stat.cpu_seconds += static_cast<double>(fields[i].toLongLong()) / ticks;
    return stat;
}

std::vector<ProcessStat> all_processes()
{
    std::vector<ProcessStat> processes;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        name.toLong(&numeric);
        if (numeric) {
            if (const std::optional<ProcessStat> stat = read_stat(name))
                processes.push_back(*stat);
        }
    }
    return processes;
}

} // namespace

double own_cpu_seconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double browser_tree_cpu_seconds()
{
    const std::vector<ProcessStat> processes = all_processes();
    // The engine starts the browser as a child of ours that leads its own process group.
    long browser_group = 0;
    for (const ProcessStat &process : processes) {
        if (process.parent == getpid() && process.group == process.pid)
            browser_group = process.group;
    }
    if (browser_group == 0)
        return 0;
    double total = 0;
    for (const ProcessStat &process : processes) {
        if (process.group == browser_group)
            total += process.cpu_seconds;
    }
    return total;
}

} // namespace tavelin::bench
