/*
 * Starts the browser as the leader of its own process group, joined to us by two socket pairs and
 * a pipe for its output, and wraps our ends in an object that ends the group when destroyed. Exit
 * is first observed without reaping, which keeps the process id reserved until kill_tree has
 * signalled the group and reaped the leader. kill_tree then raises a wake descriptor that lets
 * blocked readers return. The state flags have no lock, so callers must not run wait_for_exit and
 * kill_tree at the same time.
 */
#include "cdp/browser_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "cdp/child_environment.h"
#include "cdp/close_descriptors.h"

extern char **environ;

namespace tavelin::cdp {

namespace {

// Leaves -1 behind, so closing twice does nothing; the destructor and spawn's close_all rely on
// that.
void close_fd(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Child ends must sit above 3 and 4 so that dup2 onto them can neither be a no-op that keeps
// FD_CLOEXEC nor overwrite the other end.
int move_high(int &fd)
{
    // Takes the lowest free number from 10 up. Had reply[1] been 3, for instance, the child's dup2
    // of the command end onto 3 would have destroyed it.
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close_fd(fd);
    fd = high;
    return high;
}

// The pid must be an unreaped child that leads its own group, since kill_tree signals -pid. The
// object owns all descriptors given to it.
class PosixBrowserProcess final : public BrowserProcess
{
public:
    PosixBrowserProcess(pid_t pid, int command_fd, int reply_fd, int stderr_fd)
        : m_pid(pid)
        , m_command_fd(command_fd)
        , m_reply_fd(reply_fd)
        , m_stderr_fd(stderr_fd)
        , m_wake_fd(::eventfd(0, EFD_CLOEXEC))
    { }

    // Kills first, while the wake descriptor is still open. Reader threads must have returned
    // before destruction, as they use these fields.
    ~PosixBrowserProcess() override
    {
        kill_tree();
        close_fd(m_command_fd);
        close_fd(m_reply_fd);
        close_fd(m_stderr_fd);
        close_fd(m_wake_fd);
    }

    // The deadline is looked at only when the socket is full, so a message that fits is sent even
    // after it has passed. If 60 of 100 bytes go out and the deadline then passes, the result is
    // timed_out_midway.
    WriteResult write_all(
        const char *data, std::size_t size, std::optional<std::chrono::steady_clock::time_point> deadline) override
    {
        bool started = false;
        while (size > 0) {
            if (m_command_fd < 0)
                return WriteResult::pipe_gone;
            // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE, and works only on
            // sockets. MSG_DONTWAIT keeps the waiting in wait_writable, where the deadline counts.
            const ssize_t written = ::send(m_command_fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written >= 0) {
                started = started || written > 0;
                data += written;
                size -= static_cast<std::size_t>(written);
                continue;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return WriteResult::pipe_gone;
            if (!wait_writable(deadline))
                return started ? WriteResult::timed_out_midway : WriteResult::timed_out;
        }
        return WriteResult::written;
    }

    long read_replies(char *buffer, std::size_t size) override { return read_fd(m_reply_fd, buffer, size); }
    long read_stderr(char *buffer, std::size_t size) override { return read_fd(m_stderr_fd, buffer, size); }

    void close_command_pipe() override
    {
        // shutdown ends the stream for the browser even if a duplicate of this descriptor is still
        // open somewhere; close alone would not.
        if (m_command_fd >= 0)
            ::shutdown(m_command_fd, SHUT_WR);
        close_fd(m_command_fd);
    }

    // Looks at the process before the clock, so a timeout of 0 is a single check. exit_code is
    // left untouched when the result is false.
    bool wait_for_exit(int timeout_ms, int &exit_code) override
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        // A pidfd becomes readable when the process exits, so poll wakes at once. Where it cannot
        // be had, the value is -1 and the loop looks again every 10 ms at most.
        const int pidfd = m_exited ? -1 : static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
        for (;;) {
            if (has_exited()) {
                exit_code = m_exit_code;
                if (pidfd >= 0)
                    ::close(pidfd);
                return true;
            }
            // Rounded up, so that the last fraction of a millisecond is waited for, not spun through.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            if (pidfd >= 0) {
                pollfd watched_fd { pidfd, POLLIN, 0 };
                ::poll(&watched_fd, 1, static_cast<int>(left.count()));
            } else {
                std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
            }
        }
        if (pidfd >= 0)
            ::close(pidfd);
        return false;
    }

    void kill_tree() override
    {
        // After the first call the process is reaped and its id may belong to a stranger, so a
        // second call must not signal it.
        if (m_tree_killed)
            return;
        m_tree_killed = true;
        // The group first: until the leader is reaped, its id cannot name another process group.
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        reap();
        // A grandchild outside the group could still hold the write ends: the readers stop anyway
        // once nothing is left to read.
        const std::uint64_t one = 1;
        // Nobody reads the counter back, so the descriptor stays readable and wakes both readers
        // as well as later calls.
        [[maybe_unused]] const ssize_t ignored = ::write(m_wake_fd, &one, sizeof one);
    }

    long pid() const override { return m_pid; }

private:
    // Waits for the stream or the wake descriptor, whichever comes first, so a reader is not stuck
    // in read once kill_tree has run.
    long read_fd(int fd, char *buffer, std::size_t size)
    {
        for (;;) {
            pollfd watched[2] = { { fd, POLLIN, 0 }, { m_wake_fd, POLLIN, 0 } };
            const int ready = ::poll(watched, m_wake_fd >= 0 ? 2 : 1, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            // The wake counts only when the stream has nothing ready, so output still buffered is
            // delivered before the 0 that ends reading.
            if (ready > 0 && !(watched[0].revents & (POLLIN | POLLHUP | POLLERR)) && (watched[1].revents & POLLIN))
                return 0;
            const ssize_t got = ::read(fd, buffer, size);
            if (got < 0 && errno == EINTR)
                continue;
            return got;
        }
    }

    bool wait_writable(std::optional<std::chrono::steady_clock::time_point> deadline)
    {
        for (;;) {
            int timeout = -1;
            if (deadline) {
                const auto left
                    = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0)
                    return false;
                // Capped so that the cast to int cannot overflow. A deadline five minutes away is
                // waited for in slices of a minute, and the loop works out the rest each time.
                timeout = static_cast<int>(std::min<long long>(left.count(), 60000));
            }
            pollfd watched_fd { m_command_fd, POLLOUT, 0 };
            const int ready = ::poll(&watched_fd, 1, timeout);
            if (ready > 0)
                return true; // writable, or an error that the next send reports
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    // Looks without reaping: the exited leader stays a zombie, holding its pid and group id.
    bool has_exited()
    {
        if (m_exited)
            return true;
        // Must start zeroed: with WNOHANG a process still running also gives result 0, and only
        // si_pid staying 0 tells it from one that has exited.
        siginfo_t info {};
        int result;
        do {
            result = ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT);
        } while (result < 0 && errno == EINTR);
        if (result < 0) {
            m_exited = true; // not our child any more (ECHILD)
            m_exit_code = -1;
        } else if (info.si_pid == m_pid) {
            m_exited = true;
            // A death by signal is reported as 128 plus its number, as shells do: SIGKILL, 9,
            // gives 137.
            m_exit_code = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
        }
        return m_exited;
    }

    // Blocks until the process has ended, so kill_tree sends SIGKILL first. From here on the id
    // may be reused.
    void reap()
    {
        if (m_reaped)
            return;
        int status = 0;
        pid_t result;
        do {
            result = ::waitpid(m_pid, &status, 0);
        } while (result < 0 && errno == EINTR);
        m_reaped = true;
        // An exit code already seen by has_exited is kept.
        if (!m_exited) {
            m_exited = true;
            m_exit_code = result != m_pid ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }

    pid_t m_pid;
    int m_command_fd;
    int m_reply_fd;
    int m_stderr_fd;
    // An eventfd raised once by kill_tree; -1 if it could not be made, and read_fd then polls the
    // stream alone.
    int m_wake_fd;
    // Set once the end has been observed, though the process may still be a zombie; m_reaped means
    // that it has been collected.
    bool m_exited = false;
    bool m_reaped = false;
    bool m_tree_killed = false;
    int m_exit_code = -1;
};

} // namespace

// Everything that allocates is done before fork, because the child of a process with several
// threads may make only async-signal-safe calls until exec.
std::unique_ptr<BrowserProcess> BrowserProcess::spawn(const SpawnRequest &request, std::string &error)
{
    if (::access(request.executable.c_str(), X_OK) != 0) {
        error = "브라우저를 시작할 수 없습니다(" + request.executable + "): " + std::strerror(errno);
        return nullptr;
    }

    int command[2] = { -1, -1 }; // [0] ours (we write), [1] the browser's fd 3
    int reply[2] = { -1, -1 }; // [0] ours (we read), [1] the browser's fd 4
    int err[2] = { -1, -1 };
    int exec_status[2] = { -1, -1 };
    int dev_null = -1;
    auto close_all = [&] {
        for (int *fd : { &command[0], &command[1], &reply[0], &reply[1], &err[0], &err[1], &exec_status[0],
                 &exec_status[1], &dev_null })
            close_fd(*fd);
    };

    // Stops at the first failure, and whatever was not opened is still -1 for close_all. Command
    // and reply are socket pairs because write_all needs send and its flags.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, command) != 0
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, reply) != 0 || ::pipe2(err, O_CLOEXEC) != 0
        || ::pipe2(exec_status, O_CLOEXEC) != 0 || (dev_null = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) < 0
        || move_high(command[1]) < 0 || move_high(reply[1]) < 0 || move_high(err[1]) < 0 || move_high(dev_null) < 0
        || move_high(exec_status[1]) < 0) {
        error = std::string("브라우저와 이을 파이프를 만들 수 없습니다: ") + std::strerror(errno);
        close_all();
        return nullptr;
    }

    std::vector<std::string> args;
    args.push_back(request.executable);
    args.insert(args.end(), request.args.begin(), request.args.end());
    args.emplace_back("--remote-debugging-pipe");
    // These pointers lead into the strings of args, which must not change or grow until the child
    // has called execve.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> inherited;
    for (char **variable = environ; variable && *variable; ++variable)
        inherited.emplace_back(*variable);
    std::vector<std::string> environment = child_environment(inherited, request.environment_settings);
    std::vector<char *> envp;
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const char *path = request.executable.c_str();
    // Taken before fork so that the child can compare it with its own parent id.
    const pid_t parent = ::getpid();
    const int child_command = command[1], child_reply = reply[1], child_err = err[1], child_null = dev_null,
              child_status = exec_status[1];

    // The child's death signal is tied to the thread that forks, not to the whole process, so the
    // thread calling spawn has to live as long as the browser should.
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("브라우저를 시작할 수 없습니다(fork 실패): ") + std::strerror(errno);
        close_all();
        return nullptr;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The browser's crash handlers leave it by a double fork; as the reaper of its own orphans
        // (kept across exec) the browser keeps them as children, inside the driver's tree.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        // If our process died before prctl took effect, no signal would ever come; a changed
        // parent id reveals that.
        if (::getppid() != parent)
            ::_exit(127);
        // Copies made by dup2 lack FD_CLOEXEC, so 0 to 4 survive execve while the high originals
        // close. Standard output and standard error share one pipe.
        if (::dup2(child_command, 3) < 0 || ::dup2(child_reply, 4) < 0 || ::dup2(child_null, 0) < 0
            || ::dup2(child_err, 1) < 0 || ::dup2(child_err, 2) < 0)
            ::_exit(127);
        // Whatever else our process holds without FD_CLOEXEC (a caller's descriptors) stays here.
        close_descriptors_from(5, child_status);
        // tavelin-cli ignores SIGPIPE for itself; the browser starts with the default like any program.
        ::signal(SIGPIPE, SIG_DFL);
        ::execve(path, argv.data(), envp.data());
        const int code = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(child_status, &code, sizeof code);
        ::_exit(127);
    }

    ::setpgid(pid, pid); // also from this side, so that kill(-pid) works at once; EACCES after exec is fine
    // Our copies of the browser's ends must go: with them open, its streams would not end when it
    // exits, and the read of exec_status below would block for good.
    close_fd(command[1]);
    close_fd(reply[1]);
    close_fd(err[1]);
    close_fd(dev_null);
    close_fd(exec_status[1]);

    int exec_errno = 0;
    ssize_t got;
    // A successful execve closes the write end and gives 0 bytes; a failed one sends its errno. A
    // child that left with 127 before execve also gives 0, and is returned as a process that soon
    // proves to have exited.
    do {
        got = ::read(exec_status[0], &exec_errno, sizeof exec_errno);
    } while (got < 0 && errno == EINTR);
    close_fd(exec_status[0]);
    // Made before the result is checked, so that the child and our ends have an owner on both ways
    // out.
    auto process = std::make_unique<PosixBrowserProcess>(pid, command[0], reply[0], err[0]);
    if (got == static_cast<ssize_t>(sizeof exec_errno)) {
        error = "브라우저를 시작할 수 없습니다(" + request.executable + "): " + std::strerror(exec_errno);
        return nullptr; // the destructor reaps the failed child
    }
    return process;
}

} // namespace tavelin::cdp
