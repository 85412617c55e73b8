#include "private_display.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tavelin::test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto start_limit = std::chrono::seconds(10);

// A program's arguments or environment as execve takes them.
class Words final
{
public:
    explicit Words(std::vector<std::string> words)
        : m_words(std::move(words))
    {
        for (std::string &word : m_words)
            m_pointers.push_back(word.data());
        m_pointers.push_back(nullptr);
    }
    Words(const Words &) = delete;
    Words &operator=(const Words &) = delete;
    char **get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_words;
    std::vector<char *> m_pointers;
};

// This program's environment, with DISPLAY set to `display` unless that is empty.
std::vector<std::string> environment_with_display(const QString &display)
{
    std::vector<std::string> variables;
    for (char **variable = environ; *variable; ++variable) {
        if (display.isEmpty() || std::strncmp(*variable, "DISPLAY=", 8) != 0)
            variables.emplace_back(*variable);
    }
    if (!display.isEmpty())
        variables.push_back("DISPLAY=" + display.toStdString());
    return variables;
}

// Starts `program` as a child that ends with this program, a crash included, with its standard
// output on `output`; -1 when it could not be started.
pid_t start_child(const std::string &program, Words &arguments, Words &environment, int output)
{
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::signal(SIGPIPE, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have ended between the fork and the line above.
    if (::getppid() != parent)
        ::_exit(127);
    ::dup2(output, STDOUT_FILENO);
    ::execve(program.c_str(), arguments.get(), environment.get());
    ::_exit(127);
}

// Reads from `fd` until `done` says so, the other end closes or `limit` has passed.
template <typename Done> std::string read_until(int fd, Clock::duration limit, Done done)
{
    std::string text;
    const Clock::time_point give_up = Clock::now() + limit;
    while (!done(text)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
        pollfd ready { fd, POLLIN, 0 };
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0)
            break;
        char chunk[256];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

// Waits up to `limit` for the child `pid` to end: its wait status, or nothing while it runs on.
std::optional<int> wait_for_end(pid_t pid, Clock::duration limit)
{
    const Clock::time_point give_up = Clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > give_up)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

// Ends the child `pid`: SIGTERM, and SIGKILL if it is still there after five seconds.
void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (!wait_for_end(pid, std::chrono::seconds(5))) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

} // namespace

PrivateDisplay::PrivateDisplay(const char *screen, WindowManager window_manager)
{
    if (start_server(screen) && (window_manager == WindowManager::none || start_window_manager()))
        return;
    stop(m_window_manager);
    stop(m_server);
    m_window_manager = m_server = -1;
    m_name.clear();
}

PrivateDisplay::~PrivateDisplay()
{
    stop(m_window_manager);
    stop(m_server);
}

bool PrivateDisplay::start_server(const char *screen)
{
    const std::string program = QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toStdString();
    if (program.empty()) {
        m_error = QStringLiteral("Xvfb is not installed");
        return false;
    }
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("Xvfb: no pipe for its display number");
        return false;
    }
    // Xvfb picks a free display number itself and writes it to the descriptor given once it takes
    // clients.
    Words arguments({ "Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen });
    Words environment(environment_with_display(QString()));
    m_server = start_child(program, arguments, environment, pipe[1]);
    ::close(pipe[1]);
    // It writes the number and the newline separately: the number is whole at the newline.
    const std::string number
        = read_until(pipe[0], start_limit, [](const std::string &text) { return text.find('\n') != text.npos; });
    ::close(pipe[0]);
    bool ok = false;
    const int display = QString::fromStdString(number).trimmed().toInt(&ok);
    if (m_server < 0 || !ok) {
        m_error = QStringLiteral("Xvfb did not report its display");
        return false;
    }
    m_name = QStringLiteral(":%1").arg(display);
    return true;
}

bool PrivateDisplay::start_window_manager()
{
    const std::string program = QStandardPaths::findExecutable(QStringLiteral("openbox")).toStdString();
    if (program.empty()) {
        m_error = QStringLiteral("openbox is not installed");
        return false;
    }
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Words arguments({ "openbox" });
    Words environment(environment_with_display(m_name));
    m_window_manager = start_child(program, arguments, environment, null);
    ::close(null);
    if (m_window_manager < 0) {
        m_error = QStringLiteral("openbox did not start");
        return false;
    }
    // The browser's window must come up under the manager, as on a desktop: wait until it has taken
    // the screen.
    const Clock::time_point give_up = Clock::now() + start_limit;
    while (!window_manager_running()) {
        if (wait_for_end(m_window_manager, {})) {
            m_window_manager = -1; // waited for: its pid may name another process by now
            m_error = QStringLiteral("openbox ended before it took the screen");
            return false;
        }
        if (Clock::now() > give_up) {
            m_error = QStringLiteral("openbox did not take the screen");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A window manager that follows the desktop conventions names its check window on the root window.
bool PrivateDisplay::window_manager_running() const
{
    const std::string program = QStandardPaths::findExecutable(QStringLiteral("xprop")).toStdString();
    int pipe[2];
    if (program.empty() || ::pipe2(pipe, O_CLOEXEC) != 0)
        return false;
    Words arguments({ "xprop", "-display", m_name.toStdString(), "-root", "_NET_SUPPORTING_WM_CHECK" });
    Words environment(environment_with_display(m_name));
    const pid_t query = start_child(program, arguments, environment, pipe[1]);
    ::close(pipe[1]);
    const std::string answer = read_until(pipe[0], start_limit, [](const std::string &) { return false; });
    ::close(pipe[0]);
    if (query < 0)
        return false;
    const std::optional<int> status = wait_for_end(query, std::chrono::seconds(5));
    if (!status) {
        stop(query);
        return false;
    }
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0 && answer.find("window id") != std::string::npos;
}

} // namespace tavelin::test
