#include "interrupt_guard.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "process_probe.h"

namespace tavelin::test {
namespace {

std::mutex kept_mutex;
bool ending = false; // under kept_mutex
std::set<QString> &kept_folders()
{
    static std::set<QString> folders;
    return folders;
}

int signal_pipe[2] = { -1, -1 };

void on_signal(int number)
{
    // The runner that was hit by the same Ctrl+C is gone with the other end of our output: a write
    // there must not end the program before it has cleaned up.
    ::signal(SIGPIPE, SIG_IGN);
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
}

std::vector<long> live_children()
{
    std::vector<long> children;
    const long self = ::getpid();
    for_each_live_process([&](const ProcessStat &stat) {
        if (stat.parent == self)
            children.push_back(stat.pid);
    });
    return children;
}

void end_children()
{
    for (const long pid : live_children())
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!live_children().empty() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const long pid : live_children())
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

// A browser's helpers outlive it by a moment and still write into its profile.
void wait_until_unused(const std::set<QString> &folders)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (const QString &folder : folders) {
        while (!processes_mentioning(folder.toStdString()).empty() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The browser profiles that the engine made in this process, which its own clean-up, cut short,
// did not remove: their owner marker names this process.
std::set<QString> own_profiles()
{
    std::set<QString> found;
    const QDir temp(QDir::tempPath());
    const QString self = QString::number(::getpid()) + QLatin1Char(' ');
    for (const QFileInfo &entry :
        temp.entryInfoList({ QStringLiteral("tavelin-profile-*") }, QDir::Dirs | QDir::Hidden)) {
        const QFileInfo marker(entry.absoluteFilePath() + QStringLiteral("/owner.pid"));
        if (entry.isSymLink() || marker.isSymLink() || !marker.isFile() || marker.size() > 512)
            continue;
        QFile file(marker.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readLine()).startsWith(self))
            found.insert(entry.absoluteFilePath());
    }
    return found;
}

[[noreturn]] void clean_up_and_end(int number)
{
    {
        const std::lock_guard lock(kept_mutex);
        ending = true;
    }
    std::fprintf(
        stderr, "\ninterrupted by signal %d: ending the test program's processes and removing its folders\n", number);
    end_children();
    std::set<QString> folders = own_profiles();
    {
        const std::lock_guard lock(kept_mutex);
        folders.insert(kept_folders().begin(), kept_folders().end());
    }
    wait_until_unused(folders);
    // Deepest first, and again while a process that was slow to end still writes into one.
    for (int round = 0; round < 20; ++round) {
        bool left = false;
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
            left = !QDir(*folder).removeRecursively() || left;
        if (!left)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fflush(stderr);
    ::_exit(128 + number);
}

} // namespace

void install_interrupt_guard()
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer takes every fork of a process with a second thread, the guard's, for one it
    // cannot follow, and the programs started after it die at their first thread.
    return;
#endif
    if (::pipe(signal_pipe) != 0)
        return;
    std::thread([] {
        unsigned char number = 0;
        while (::read(signal_pipe[0], &number, 1) != 1) { }
        clean_up_and_end(number);
    }).detach();
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (const int number : { SIGINT, SIGTERM, SIGHUP })
        ::sigaction(number, &action, nullptr);
}

void remove_on_interrupt(const QStringList &paths)
{
    std::unique_lock lock(kept_mutex);
    if (!ending) {
        kept_folders().insert(paths.begin(), paths.end());
        return;
    }
    // The test went on while the program is being ended: what it makes now goes at once, and it
    // goes no further.
    lock.unlock();
    for (const QString &path : paths)
        QDir(path).removeRecursively();
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

void keep_on_interrupt(const QString &path)
{
    const std::lock_guard lock(kept_mutex);
    kept_folders().erase(path);
}

void end_with_this_program(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::signal(SIGPIPE, SIG_DFL);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have ended between the fork and the line above.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

} // namespace tavelin::test
