#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "browser_fixture.h"
#include "cdp/browser_process.h"
#include "cdp/cdp_browser.h"
#include "cdp/launch_flags.h"
#include "private_display.h"
#include "process_probe.h"
#include "scoped_tmpdir.h"

using namespace tavelin;
using namespace std::chrono_literals;

namespace {

class ProcessTest : public test::BrowserTest
{
protected:
    // A cast to a reference throws std::bad_cast when the browser is of another engine, so a wrong
    // set-up fails here and not at a later null access.
    cdp::CdpBrowser &cdp_browser() { return dynamic_cast<cdp::CdpBrowser &>(*browser); }
};

// Compares two views of /proc: the inodes of listening TCP sockets, and the socket inodes held by
// each process in the browser's group. An inode found in both means a browser process accepts
// connections. A non-empty product stands for an answered handshake.
TEST_F(ProcessTest, HandshakeOverThePipeAndNoListeningSocket)
{
    EXPECT_FALSE(cdp_browser().product().isEmpty());
    const long pid = cdp_browser().pid();
    const std::vector<long> members = test::process_group_members(pid);
    ASSERT_FALSE(members.empty());
    const std::set<std::string> listening = test::listening_tcp_inodes();
    for (long member : members) {
        for (const std::string &inode : test::socket_inodes_of(member))
            EXPECT_EQ(listening.count(inode), 0u) << "browser process " << member << " listens on TCP";
        // The arguments in cmdline are separated by NUL bytes. std::string::find does not stop at
        // them, so the flag is found at any position.
        EXPECT_EQ(test::read_text("/proc/" + std::to_string(member) + "/cmdline").find("--remote-debugging-port"),
            std::string::npos);
    }
}

TEST_F(ProcessTest, StopLeavesNoProcessAndNoProfile)
{
    const long pid = cdp_browser().pid();
    const std::string profile = cdp_browser().profile_dir().toStdString();
    ASSERT_TRUE(std::filesystem::exists(profile));
    // The mask drops the set-id and sticky bits, so the comparison demands exactly 0700: full
    // access for the owner, none for group and others.
    EXPECT_EQ(std::filesystem::status(profile).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
    automation->stop();
    // The stop returns once every process of the browser is gone, or says that one is not.
    ASSERT_EQ(cdp_browser().close_problem(), QString());
    // Comparing with an empty list, not asking empty(), makes a failure print the pids that
    // survived. There is no polling: the processes have to be gone by the time stop() returns.
    EXPECT_EQ(test::process_group_members(pid), std::vector<long> {});
    EXPECT_EQ(test::processes_mentioning(profile), std::vector<long> {});
    EXPECT_FALSE(std::filesystem::exists(profile));
    // Calls after the stop fail at once, they do not hang.
    EXPECT_THROW(page->navigate(QStringLiteral("about:blank")), automation::AutomationError);
}

TEST_F(ProcessTest, BrowserDeathFailsAPendingWaitAtOnce)
{
    open("/p.html", "<html><body><p id=never style='display:none'>x</p></body></html>");
    const long pid = cdp_browser().pid();
    std::thread killer([pid] {
        std::this_thread::sleep_for(300ms);
        ::kill(-pid, SIGKILL);
    });
    const auto start = std::chrono::steady_clock::now();
    const Failure failure = failure_of([&] { page->css(QStringLiteral("#never")).wait_for_element(20000); });
    killer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(failure.timeout);
    EXPECT_EQ(failure.facts.kind, automation::FailureFacts::Kind::BrowserGone);
    EXPECT_EQ(failure.facts.operation, QStringLiteral("wait_for_element"));
    EXPECT_EQ(failure.gone, automation::BrowserGone::Cause::BrowserClosed);
    EXPECT_EQ(failure_of([&] { page->css(QStringLiteral("#never")).read_input_value(1000); }).gone,
        automation::BrowserGone::Cause::BrowserClosed);
    const std::string profile = cdp_browser().profile_dir().toStdString();
    automation->stop();
    EXPECT_FALSE(std::filesystem::exists(profile));
}

TEST_F(ProcessTest, CrashedPageFailsItsCallsAtOnceAndTheBrowserStillCloses)
{
    open("/p.html", "<html><body><p id=never style='display:none'>x</p></body></html>");
    cdp_browser().connection().send_oneway(page->session_id(), QStringLiteral("Page.crash"));
    const auto start = std::chrono::steady_clock::now();
    const Failure failure = failure_of([&] { page->css(QStringLiteral("#never")).wait_for_element(20000); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(failure.timeout);
    EXPECT_EQ(failure.facts.kind, automation::FailureFacts::Kind::BrowserGone);
    EXPECT_EQ(failure.facts.operation, QStringLiteral("wait_for_element"));
    EXPECT_EQ(failure.gone, automation::BrowserGone::Cause::PageCrashed);
    const Failure next = failure_of([&] { page->navigate(QStringLiteral("about:blank")); });
    EXPECT_EQ(next.facts.kind, automation::FailureFacts::Kind::BrowserGone);
    EXPECT_EQ(next.gone, automation::BrowserGone::Cause::PageCrashed);
    const long pid = cdp_browser().pid();
    automation->stop();
    EXPECT_TRUE(test::eventually([&] { return test::process_group_members(pid).empty(); }, 3s));
}

TEST(SideBySide, TwoEnginesUseSeparateProfilesAndAStderrFloodDoesNotStall)
{
    if (test::chromium_executable().empty())
        GTEST_SKIP();
    test::LocalHttpServer server;
    server.add_page("/a.html", "<html><body><input id=f></body></html>");
    cdp::LaunchOptions noisy = test::isolated_launch_options();
    noisy.test_extra_arguments = { QStringLiteral("--enable-logging=stderr"), QStringLiteral("--v=1") };
    cdp::CdpAutomation first(noisy), second(test::isolated_launch_options());
    cdp::CdpBrowser &browser_a = test::launch_test_browser(first);
    cdp::CdpBrowser &browser_b = test::launch_test_browser(second);
    EXPECT_NE(browser_a.profile_dir(), browser_b.profile_dir());
    automation::Page &a = browser_a.new_context().new_page();
    automation::Page &b = browser_b.new_context().new_page();
    for (int i = 0; i < 20; ++i) {
        a.navigate(server.qurl("/a.html"));
        b.navigate(server.qurl("/a.html"));
        a.css(QStringLiteral("#f")).fill(QStringLiteral("a%1").arg(i), 5000);
        b.css(QStringLiteral("#f")).fill(QStringLiteral("b%1").arg(i), 5000);
        ASSERT_EQ(a.css(QStringLiteral("#f")).read_input_value(5000), QStringLiteral("a%1").arg(i));
        ASSERT_EQ(b.css(QStringLiteral("#f")).read_input_value(5000), QStringLiteral("b%1").arg(i));
    }
}

TEST(PipeEnd, ClosingOurCommandEndMakesTheBrowserExitByItself)
{
    if (test::chromium_executable().empty())
        GTEST_SKIP();
    std::string error;
    const std::string profile = cdp::create_profile_dir("tavelin", error);
    ASSERT_FALSE(profile.empty()) << error;
    auto process = cdp::BrowserProcess::spawn(
        { test::chromium_executable(), cdp::launch_arguments(profile, true, test::isolated_launch_options()) }, error);
    ASSERT_TRUE(process) << error;
    const char handshake[] = "{\"id\":1,\"method\":\"Browser.getVersion\"}";
    // sizeof includes the NUL terminator
    ASSERT_EQ(process->write_all(handshake, sizeof handshake), cdp::WriteResult::written);
    char reply[4096];
    EXPECT_GT(process->read_replies(reply, sizeof reply), 0);
    process->close_command_pipe();
    int exit_code = -1;
    EXPECT_TRUE(process->wait_for_exit(10000, exit_code)) << "the browser ignored the end of its pipe";
    process->kill_tree();
    EXPECT_TRUE(cdp::remove_profile_dir(profile));
}

TEST(LaunchFailure, BadExecutableAndEarlyExitAreGeneralFailuresWithTheBrowserOutput)
{
    cdp::CdpAutomation automation(test::isolated_launch_options());
    try {
        automation.launch(QStringLiteral("/nonexistent/chromium"), true);
        FAIL();
    } catch (const automation::AutomationTimeout &) {
        FAIL() << "a launch failure is never a time-out";
    } catch (const automation::AutomationError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("/nonexistent/chromium"))) << error.message().toStdString();
    }

    const std::string script = testing::TempDir() + "fake-browser-" + std::to_string(::getpid()) + ".sh";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\necho 'Failed to create a ProcessSingleton for your profile directory' >&2\n"
               "echo 'last words' >&2\nexit 21\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    try {
        automation.launch(QString::fromStdString(script), true);
        FAIL();
    } catch (const automation::AutomationTimeout &) {
        FAIL() << "a launch failure is never a time-out";
    } catch (const automation::AutomationError &error) {
        const QString message = error.message();
        EXPECT_EQ(error.facts().kind, automation::FailureFacts::Kind::Launch);
        // The cause the browser printed comes first, then what the start-up saw.
        EXPECT_TRUE(message.startsWith(QStringLiteral("다른 브라우저 프로세스가 이 프로필 폴더를 이미 쓰고 있습니다.")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("종료 코드 21"))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("last words"))) << message.toStdString();
    }
    std::filesystem::remove(script);
}

// A browser that ends cleanly at start-up, for no reason of ours, is launched once more with a new
// profile, and the run's log is told; a second such end is the launch's failure.
TEST(LaunchFailure, ABrowserEndingAtStartUpIsLaunchedOnceMoreWithAFreshProfile)
{
    if (test::chromium_executable().empty())
        GTEST_SKIP() << "chromium is not installed";
    const std::string dir = testing::TempDir() + "ending-browser-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string script = dir + "/browser.sh", launches = dir + "/launches";
    for (const int endings : { 1, 2 }) {
        std::filesystem::remove(launches);
        {
            // Each launch notes its profile; the first `endings` end at once with 0.
            std::ofstream out(script);
            out << "#!/bin/sh\nfor a; do case $a in --user-data-dir=*) echo \"${a#*=}\" >> " << launches
                << ";; esac; done\n[ $(wc -l < " << launches << ") -le " << endings << " ] && exit 0\nexec "
                << test::chromium_executable() << " \"$@\"\n";
        }
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        cdp::LaunchOptions options = test::isolated_launch_options();
        QStringList notices;
        options.notice = [&](const QString &line) { notices << line; };
        cdp::CdpAutomation automation(options);
        const auto failure
            = test::BrowserTest::failure_of([&] { automation.launch(QString::fromStdString(script), true); });
        automation.stop();
        std::vector<std::string> profiles;
        std::ifstream in(launches);
        for (std::string line; std::getline(in, line);)
            profiles.push_back(line);
        ASSERT_EQ(profiles.size(), 2u) << "endings " << endings;
        EXPECT_NE(profiles[0], profiles[1]);
        for (const std::string &profile : profiles)
            EXPECT_FALSE(std::filesystem::exists(profile)) << profile;
        EXPECT_EQ(notices.size(), 1) << "endings " << endings;
        EXPECT_EQ(failure.thrown, endings == 2);
        if (endings == 2) {
            EXPECT_TRUE(failure.message.contains(QStringLiteral("종료 코드 0"))) << failure.message.toStdString();
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(LaunchFailure, HeadfulWithoutADisplaySaysSo)
{
    if (test::chromium_executable().empty())
        GTEST_SKIP();
    ::unsetenv("DISPLAY"); // each test runs in its own process under ctest
    ::unsetenv("WAYLAND_DISPLAY");
    cdp::CdpAutomation automation(test::isolated_launch_options());
    const test::BrowserTest::Failure failure
        = test::BrowserTest::failure_of([&] { test::launch_test_browser(automation, false); });
    EXPECT_FALSE(failure.timeout);
    EXPECT_TRUE(failure.message.startsWith(
        QStringLiteral("브라우저 창을 표시할 수 없습니다: 사용할 수 있는 디스플레이가 없습니다.")))
        << failure.message.toStdString();
    EXPECT_TRUE(failure.message.contains(QStringLiteral("Missing X server or $DISPLAY")));
}

TEST(Headful, AWindowedBrowserWorksWithoutAStartupWindow)
{
    if (test::chromium_executable().empty() || !std::filesystem::exists("/usr/bin/Xvfb"))
        GTEST_SKIP() << "needs chromium and Xvfb";
    const test::PrivateDisplay display("1280x800x24");
    ASSERT_FALSE(display.name().isEmpty()) << display.startup_error().toStdString();
    ::setenv("DISPLAY", display.name().toUtf8().constData(), 1);
    {
        test::LocalHttpServer server;
        server.add_page("/f.html", "<html><body><input id=a><input id=b></body></html>");
        cdp::CdpAutomation automation(test::isolated_launch_options());
        automation::Page &page = test::launch_test_browser(automation, false).new_context().new_page();
        page.navigate(server.qurl("/f.html"));
        page.css(QStringLiteral("#a")).click(5000);
        page.css(QStringLiteral("#a")).fill(QStringLiteral("창"), 5000);
        page.press(QStringLiteral("Tab"));
        EXPECT_EQ(page.css(QStringLiteral("#a")).read_input_value(5000), QStringLiteral("창"));
        EXPECT_EQ(dynamic_cast<cdp::CdpPage &>(page).evaluate(QStringLiteral("document.activeElement.id")).toString(),
            QStringLiteral("b"));
    }
}

// Points TMPDIR, where the engine makes its profiles, at a directory of this test alone: no engine of
// a parallel test then sweeps what this test watches, so only the test's own launch can remove it.
class PrivateTempDir final
{
public:
    std::string path() const { return m_dir.path().toStdString(); }

private:
    QTemporaryDir m_dir { QDir::tempPath() + QStringLiteral("/tavelin-sweep-XXXXXX") };
    test::ScopedTmpdir m_tmpdir { path() };
};

struct LaunchedDriver
{
    // The process forked here, which is the wrapper when there is one: with unshare it is not the
    // driver's own pid.
    pid_t pid = -1;
    // As the driver itself counts it, so under another pid namespace it does not name the browser
    // here.
    long browser_pid = 0;
    std::string profile; // empty when the driver did not say
};

// The launch helper as a driver of its own, started through `wrapper` (a command and its options,
// or nothing), once it has printed its browser's pid and profile.
LaunchedDriver start_driver(const std::vector<std::string> &wrapper)
{
    std::vector<std::string> command = wrapper;
    command.emplace_back(TAVELIN_CDP_LAUNCH_HELPER);
    // execv wants a null-terminated array of mutable strings. The pointers lead into `command`,
    // which must not change or grow once they are taken.
    std::vector<char *> argv;
    for (std::string &argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int out[2];
    LaunchedDriver driver;
    if (::pipe(out) != 0)
        return driver;
    driver.pid = ::fork();
    if (driver.pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The stream takes over the descriptor, and fclose closes it. The read blocks until both words
    // are there or the pipe ends, as it does when the exec fails and the child exits. Anything
    // short of two words leaves the profile empty, which callers check.
    FILE *lines = ::fdopen(out[0], "r");
    char profile[4096] = {};
    if (std::fscanf(lines, "%ld %4095s", &driver.browser_pid, profile) == 2)
        driver.profile = profile;
    std::fclose(lines);
    return driver;
}

TEST(Hygiene, KilledDriverLeavesNoBrowserAndTheNextLaunchSweepsItsProfile)
{
    if (test::chromium_executable().empty())
        GTEST_SKIP();
    const PrivateTempDir temp;
    const LaunchedDriver driver = start_driver({});
    const pid_t child = driver.pid;
    const long browser_pid = driver.browser_pid;
    const std::string profile = driver.profile;
    ASSERT_FALSE(profile.empty()) << "the driver did not start its browser";
    ASSERT_EQ(std::filesystem::path(profile).parent_path(), std::filesystem::path(temp.path()));
    const std::string browser_temp = std::filesystem::read_symlink(profile + "/tmp").string();

    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(test::eventually(
        [&] { return test::processes_mentioning(profile).empty() && test::process_group_members(browser_pid).empty(); },
        10s))
        << "a browser of the killed driver survived";
    ASSERT_TRUE(std::filesystem::exists(profile)) << "the killed driver's profile is left for the next launch";

    cdp::CdpAutomation next(test::isolated_launch_options());
    test::launch_test_browser(next);
    std::string left;
    std::error_code code;
    for (const auto &listed : std::filesystem::directory_iterator(profile, code))
        left += " " + listed.path().filename().string();
    EXPECT_FALSE(std::filesystem::exists(profile)) << "the launch did not sweep the stale profile; it holds" << left
                                                   << "; marker: " << test::read_text(profile + "/owner.pid");
    EXPECT_FALSE(std::filesystem::exists(browser_temp)) << "the stale profile's temporary folder stays";
}

// A driver in another pid namespace writes a pid that names another process here (its own is 1):
// its profile and its browser are left alone, whether it sees our /proc or one of its own.
TEST(Hygiene, AProfileOfADriverInAnotherPidNamespaceIsLeftAlone)
{
    if (test::chromium_executable().empty() || ::geteuid() != 0 || !std::filesystem::exists("/usr/bin/unshare"))
        GTEST_SKIP() << "needs chromium, root and unshare";
    for (const bool own_proc : { false, true }) {
        SCOPED_TRACE(own_proc ? "with a /proc of its own" : "seeing our /proc");
        const PrivateTempDir temp;
        // With --fork the driver becomes pid 1 of the new namespace, and --kill-child ties it to
        // unshare, so killing unshare below ends the driver too.
        std::vector<std::string> unshare = { "/usr/bin/unshare", "--fork", "--pid", "--kill-child" };
        if (own_proc)
            unshare.emplace_back("--mount-proc");
        const LaunchedDriver driver = start_driver(unshare);
        const pid_t child = driver.pid;
        const std::string profile = driver.profile;
        ASSERT_FALSE(profile.empty()) << "the driver did not start its browser";
        const std::string browser_temp = std::filesystem::read_symlink(profile + "/tmp").string();
        // Looked up from this side by the profile path, because the pid the driver printed counts
        // in its own namespace.
        const std::vector<long> browser = test::processes_mentioning(profile);
        ASSERT_FALSE(browser.empty());
        // rfind with position 0 tests only the beginning: a marker starting "1 " passes, one
        // starting "17 " does not.
        EXPECT_EQ(test::read_text(profile + "/owner.pid").rfind("1 ", 0), 0u) << "the driver's pid in its namespace";

        cdp::sweep_stale_profile_dirs("tavelin");

        EXPECT_TRUE(std::filesystem::exists(profile + "/owner.pid")) << "the other namespace's profile was removed";
        EXPECT_TRUE(std::filesystem::exists(browser_temp));
        const std::vector<long> after = test::processes_mentioning(profile);
        for (const long pid : browser)
            EXPECT_NE(std::find(after.begin(), after.end(), pid), after.end())
                << "the other namespace's " << pid << " was ended";
        ::kill(child, SIGKILL); // and with it the namespace
        ::waitpid(child, nullptr, 0);
        EXPECT_TRUE(test::eventually([&] { return test::processes_mentioning(profile).empty(); }, 10s));
        // The sweep was meant to leave this profile, so the test removes it itself, while TMPDIR
        // still points at the private folder.
        cdp::remove_profile_dir(profile, 1000);
    }
}

} // namespace
