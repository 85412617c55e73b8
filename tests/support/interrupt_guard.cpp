#include "interrupt_guard.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <QDir>
#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "process_probe.h"

namespace tavelin::test {
namespace {

std::mutex kept_mutex;
std::set<QString> &kept_folders()
{
    static std::set<QString> folders;
    return folders;
}

int signal_pipe[2] = { -1, -1 };

void on_signal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
}

std::vector<long> live_children()
{
    std::vector<long> children;
    const long self = ::getpid();
    for_each_live_process([&](long pid, const std::string &stat) {
        std::istringstream fields(stat);
        std::string state;
        long ppid = 0;
        fields >> state >> ppid;
        if (ppid == self)
            children.push_back(pid);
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

[[noreturn]] void clean_up_and_end(int number)
{
    std::fprintf(
        stderr, "\ninterrupted by signal %d: ending the test program's processes and removing its folders\n", number);
    end_children();
    std::set<QString> folders;
    {
        const std::lock_guard lock(kept_mutex);
        folders = kept_folders();
    }
    for (const QString &folder : folders)
        QDir(folder).removeRecursively();
    std::fflush(stderr);
    ::_exit(128 + number);
}

} // namespace

void install_interrupt_guard()
{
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

void remove_on_interrupt(const QString &path)
{
    const std::lock_guard lock(kept_mutex);
    kept_folders().insert(path);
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
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have ended between the fork and the line above.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

} // namespace tavelin::test
