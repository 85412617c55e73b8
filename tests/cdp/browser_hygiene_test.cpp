// What the browser's processes get from us, and what they leave behind, read from /proc during real runs.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser_fixture.h"
#include "cdp/cdp_browser.h"
#include "process_probe.h"

using namespace tavelin;
using namespace std::chrono_literals;

namespace {

// The browser's group and the processes that left it but still name its profile (crash handlers).
std::vector<long> browser_processes(const cdp::CdpBrowser &browser)
{
    std::vector<long> pids = test::process_group_members(browser.pid());
    for (long pid : test::processes_mentioning(browser.profile_dir().toStdString())) {
        if (std::find(pids.begin(), pids.end(), pid) == pids.end())
            pids.push_back(pid);
    }
    return pids;
}

std::string environment_of(long pid)
{
    std::string text = test::read_text("/proc/" + std::to_string(pid) + "/environ");
    std::replace(text.begin(), text.end(), '\0', '\n');
    return "\n" + text;
}

// A fresh folder, removed at the end.
class ScratchDir final
{
public:
    explicit ScratchDir(const std::string &name)
        : m_path(testing::TempDir() + name + "-" + std::to_string(::getpid()))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() { std::filesystem::remove_all(m_path); }
    const std::string &path() const { return m_path; }
    std::vector<std::string> contents() const
    {
        std::vector<std::string> names;
        for (const auto &listed : std::filesystem::recursive_directory_iterator(m_path))
            names.push_back(listed.path().string());
        return names;
    }

private:
    std::string m_path;
};

// The browser starts when the test has made ready what the browser gets from it: its environment
// or a descriptor left open.
class BrowserHygiene : public test::BrowserTest
{
protected:
    void SetUp() override
    {
        if (test::chromium_executable().empty())
            GTEST_SKIP() << "chromium is not installed";
    }
    cdp::CdpBrowser &launch()
    {
        BrowserTest::SetUp();
        return dynamic_cast<cdp::CdpBrowser &>(*browser);
    }
};

TEST_F(BrowserHygiene, NeitherOurPasswordNorOurStrayDescriptorsReachTheBrowser)
{
    ::setenv("TAVELIN_ADMIN_PASSWORD", "probe-password-0417", 1); // each test runs in its own process
    const ScratchDir scratch("stray-descriptor");
    const std::string stray_path = scratch.path() + "/left-open-by-the-caller";
    // No O_CLOEXEC, and above the pipe's 3 and 4, like a shell's fd 7.
    const int opened = ::open(stray_path.c_str(), O_RDWR | O_CREAT, 0600);
    const int stray = ::fcntl(opened, F_DUPFD, 7);
    ::close(opened);
    ASSERT_GE(stray, 7);

    const cdp::CdpBrowser &browser = launch();
    open("/p.html", "<html><body><input type=password></body></html>"); // renderers too

    const std::vector<long> pids = browser_processes(browser);
    ASSERT_GT(pids.size(), 2u);
    ASSERT_NE(environment_of(browser.pid()).find("\nPATH="), std::string::npos) << "the environment was not readable";
    for (long pid : pids) {
        const std::string name = test::read_text("/proc/" + std::to_string(pid) + "/comm");
        EXPECT_EQ(environment_of(pid).find("TAVELIN_ADMIN_PASSWORD"), std::string::npos)
            << "process " << pid << " (" << name << ") has the password in its environment";
        std::error_code code;
        for (const auto &fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", code)) {
            EXPECT_NE(std::filesystem::read_symlink(fd.path(), code).string(), stray_path)
                << "process " << pid << " (" << name << ") holds our descriptor " << fd.path().filename();
        }
    }
    ::close(stray);
}

TEST_F(BrowserHygiene, CrashReportsCachesAndTemporaryFoldersStayInTheProfileAndGoWithIt)
{
    // A home and a temporary folder of our own, so that whatever the browser puts there is ours to see.
    const ScratchDir home("home"), temp("temp");
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("TMPDIR", temp.path().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CACHE_HOME");
    const cdp::CdpBrowser &browser = launch();
    open("/p.html", "<html><body>x</body></html>");
    const std::string profile = browser.profile_dir().toStdString();
    const std::string environment = environment_of(browser.pid());
    // The temporary folder is a short one of the profile's own, linked from it.
    const std::string browser_temp = std::filesystem::read_symlink(profile + "/tmp").string();
    for (const std::string &setting :
        { "XDG_CONFIG_HOME=" + profile + "/config", "XDG_CACHE_HOME=" + profile + "/cache", "TMPDIR=" + browser_temp })
        EXPECT_NE(environment.find("\n" + setting + "\n"), std::string::npos) << setting;
    for (long pid : browser_processes(browser)) {
        const std::string command = test::read_text("/proc/" + std::to_string(pid) + "/cmdline");
        const auto database = command.find("--database=");
        if (database != std::string::npos) {
            EXPECT_EQ(command.compare(database + 11, profile.size(), profile), 0)
                << "a crash handler keeps its reports outside the profile: " << command.c_str() + database;
        }
    }
    automation->stop();
    EXPECT_EQ(home.contents(), std::vector<std::string> {});
    EXPECT_EQ(temp.contents(), std::vector<std::string> {}) << "left in the temporary folder";
    EXPECT_FALSE(std::filesystem::exists(browser_temp)) << "the browser's temporary folder stays";
}

// Every further process takes a share of the processor at every navigation; with many printers at
// once that share is what the runs wait for. A browser left to itself also runs its omnibox pop-up
// as a page and keeps a spare renderer ready.
TEST_F(BrowserHygiene, APageRunsInTheOnlyRenderer)
{
    const cdp::CdpBrowser &browser = launch();
    open("/p.html", "<html><body>x</body></html>");
    std::vector<std::string> renderers;
    const auto read_renderers = [&] {
        renderers.clear();
        for (long pid : browser_processes(browser)) {
            std::string command = test::read_text("/proc/" + std::to_string(pid) + "/cmdline");
            std::replace(command.begin(), command.end(), '\0', ' ');
            if (command.find("--type=renderer") != std::string::npos)
                renderers.push_back(command);
        }
        return renderers.size() > 1;
    };
    // The others start beside the page, not before it: given time, they would be there.
    test::eventually(read_renderers, 2s);
    ASSERT_EQ(renderers.size(), 1u) << testing::PrintToString(renderers);
    EXPECT_EQ(renderers.front().find("--top-chrome-webui"), std::string::npos) << renderers.front();
}

long parent_of(long pid)
{
    const std::optional<test::ProcessStat> stat = test::read_process_stat(pid);
    return stat ? stat->parent : 0;
}

// Every process of the browser stays below the driver, where ending the run ends it too: a crash
// handler that re-parents itself to init would run on outside it.
TEST_F(BrowserHygiene, EveryBrowserProcessDescendsFromTheDriver)
{
    const cdp::CdpBrowser &browser = launch();
    open("/p.html", "<html><body>x</body></html>");
    std::vector<std::string> outside;
    std::size_t seen = 0;
    // A helper leaves the tree within moments of the start; given this long, one would have.
    test::eventually(
        [&] {
            const std::vector<long> pids = browser_processes(browser);
            seen = pids.size();
            for (long pid : pids) {
                long up = pid;
                while (up > 1 && up != ::getpid())
                    up = parent_of(up);
                if (up != ::getpid())
                    outside.push_back(test::read_text("/proc/" + std::to_string(pid) + "/cmdline").c_str());
            }
            return !outside.empty();
        },
        2s);
    EXPECT_GT(seen, 1u);
    EXPECT_EQ(outside, std::vector<std::string> {});
}

// Crash handlers re-parent themselves to init, outside the group that the engine kills. They
// leave by themselves once the browser is gone, but only when they next get to run: here they are
// held stopped, like handlers that a loaded machine has not scheduled yet.
TEST_F(BrowserHygiene, NoHelperOutlivesCloseAndTheProfileGoesWithThem)
{
    cdp::CdpBrowser &browser = launch();
    const std::string profile = browser.profile_dir().toStdString();
    const std::vector<long> group = test::process_group_members(browser.pid());
    std::vector<long> escaped;
    test::eventually(
        [&] {
            for (long pid : test::processes_mentioning(profile)) {
                if (std::find(group.begin(), group.end(), pid) == group.end())
                    escaped.push_back(pid);
            }
            return !escaped.empty();
        },
        3s);
    if (escaped.empty())
        GTEST_SKIP() << "this browser starts no helper outside its process group";
    for (long pid : escaped)
        ::kill(static_cast<pid_t>(pid), SIGSTOP);

    browser.close();

    const std::vector<long> left = test::processes_mentioning(profile);
    EXPECT_EQ(left, std::vector<long> {}) << "still running after close";
    EXPECT_FALSE(std::filesystem::exists(profile));
    for (long pid : left)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

// A console that answers with a file to save: the browser writes it nowhere, neither in the
// user's home (its Downloads folder) nor anywhere else outside the profile.
TEST_F(BrowserHygiene, AnAttachmentIsNotSaved)
{
    const ScratchDir home("download-home"), temp("download-temp");
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("TMPDIR", temp.path().c_str(), 1);
    ::unsetenv("XDG_DOWNLOAD_DIR");
    const cdp::CdpBrowser &browser = launch();
    server.add_attachment("/export.csv", "name,server\nScan,192.0.2.10\n", "export.csv");
    open("/p.html", "<html><body><a id=get href='/export.csv'>export</a></body></html>");
    page->css(QStringLiteral("#get")).click(5000);
    const std::string profile = browser.profile_dir().toStdString();
    // A download, once started, shows in the user's folder at once, as a partial file at least.
    test::eventually([&] { return !home.contents().empty(); }, 3s);
    EXPECT_EQ(home.contents(), std::vector<std::string> {}) << "written in the home folder";
    std::vector<std::string> saved;
    for (const auto &listed : std::filesystem::recursive_directory_iterator(profile)) {
        if (listed.path().filename().string().find("export") != std::string::npos)
            saved.push_back(listed.path().string());
    }
    EXPECT_EQ(saved, std::vector<std::string> {}) << "saved in the profile";
    automation->stop();
    EXPECT_EQ(temp.contents(), std::vector<std::string> {}) << "left in the temporary folder";
}

} // namespace
