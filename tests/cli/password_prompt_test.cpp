#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include "cli/password_prompt.h"

namespace {

using namespace std::chrono_literals;

const char prompt[] = "관리자 PW: ";

// The prompt run in a child whose standard streams are a new pseudo-terminal; the test plays the
// operator at the terminal's other end and watches the terminal's settings from outside.
class PromptOnATerminal : public testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are read before the child exists, so the prompt cannot have changed them yet.
        if (::openpty(&m_master, &m_terminal, nullptr, nullptr, nullptr) != 0)
            GTEST_SKIP() << "no pseudo-terminal available";
        ASSERT_EQ(::tcgetattr(m_terminal, &m_initial), 0);
        ASSERT_TRUE(m_initial.c_lflag & ECHO) << "a new terminal echoes";
        int result[2];
        ASSERT_EQ(::pipe(result), 0);
        m_child = ::fork();
        ASSERT_GE(m_child, 0);
        if (m_child == 0) {
            ::close(result[0]);
            ::close(m_master);
            if (::login_tty(m_terminal) != 0)
                ::_exit(127);
            ::alarm(30); // never outlive a test that went wrong
            const std::optional<std::string> line = tavelin::read_secret_line(prompt);
            const std::string answer = line ? "line:" + *line : std::string("none");
            [[maybe_unused]] const ssize_t written = ::write(result[1], answer.data(), answer.size());
            ::_exit(0);
        }
        ::close(result[1]);
        m_result = result[0];
        // The test keeps its own hold on the terminal, so its settings stay readable after the child is gone.
    }

    void TearDown() override
    {
        if (m_child > 0 && !m_reaped) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        for (int fd : { m_master, m_terminal, m_result })
            if (fd >= 0)
                ::close(fd);
    }

    tcflag_t local_flags() const
    {
        termios now {};
        ::tcgetattr(m_terminal, &now);
        return now.c_lflag;
    }
    bool echoing() const { return local_flags() & ECHO; }

    // Everything the terminal shows from now until `text` appears or `limit` passes.
    std::string screen_until(const std::string &text, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_screen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd ready { m_master, POLLIN, 0 };
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            char chunk[256];
            const ssize_t got = ::read(m_master, chunk, sizeof chunk);
            if (got <= 0)
                break;
            m_screen.append(chunk, static_cast<std::size_t>(got));
        }
        return m_screen;
    }

    // Waits for the prompt and then for the echo to go off, as it must before the operator types.
    void wait_for_the_quiet_prompt()
    {
        ASSERT_NE(screen_until(prompt, 10s).find(prompt), std::string::npos) << "no prompt: " << m_screen;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (echoing() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_FALSE(echoing()) << "the terminal still echoes while the prompt waits";
    }

    void type(const std::string &keys) { ASSERT_EQ(::write(m_master, keys.data(), keys.size()), ssize_t(keys.size())); }

    int wait_for_exit()
    {
        int status = 0;
        EXPECT_EQ(::waitpid(m_child, &status, 0), m_child);
        m_reaped = true;
        return status;
    }

    std::string answer()
    {
        std::string text;
        char chunk[256];
        ssize_t got = 0;
        while ((got = ::read(m_result, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<std::size_t>(got));
        return text;
    }

    pid_t m_child = -1;
    int m_master = -1;
    int m_terminal = -1;
    int m_result = -1;
    bool m_reaped = false;
    termios m_initial {};
    std::string m_screen;
};

TEST_F(PromptOnATerminal, TypedLineIsNotEchoedAndTheTerminalIsRestoredAfterEnter)
{
    wait_for_the_quiet_prompt();
    type("s3cret 비밀\r");
    const int status = wait_for_exit();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(answer(), "line:s3cret 비밀");

    EXPECT_EQ(local_flags(), m_initial.c_lflag) << "the terminal's settings were not restored";
    // Only the line break is echoed, so that what follows starts on a line of its own.
    const std::string shown = screen_until("\n", 5s);
    EXPECT_NE(shown.find('\n'), std::string::npos) << shown;
    EXPECT_EQ(shown.find("s3cret"), std::string::npos) << "the secret was echoed: " << shown;
}

TEST_F(PromptOnATerminal, CtrlCEndsThePromptAndRestoresTheTerminal)
{
    wait_for_the_quiet_prompt();
    type("half");
    type(std::string(1, static_cast<char>(m_initial.c_cc[VINTR])));
    const int status = wait_for_exit();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_EQ(answer(), "");
    EXPECT_EQ(local_flags(), m_initial.c_lflag) << "an interrupt left the terminal without echo";
}

} // namespace
