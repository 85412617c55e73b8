// Which processes the engine ends after the browser's group: ours, and naming the profile.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cdp/stray_helpers.h"
#include "process_probe.h"
#include "stand_in_process.h"

using namespace tavelin;
using namespace std::chrono_literals;

namespace {

struct StandIn
{
    const char *what;
    std::string argument;
    bool other_user;
    bool ended;
    pid_t pid = -1;
};

TEST(StrayHelpers, EndsOnlyOurProcessesWhoseArgumentsNameTheProfile)
{
    const std::string profile = "/tmp/tavelin-profile-strays" + std::to_string(::getpid());
    std::vector<StandIn> stand_ins = {
        { "a flag's value inside the profile", "--database=" + profile + "/config/Crash Reports", false, true },
        { "the bare path", profile, false, true },
        { "a flag whose value is the profile itself", "--user-data-dir=" + profile, false, true },
        { "the path with a trailing separator", profile + "/", false, true },
        { "dots and doubled separators that stay inside", profile + "//config/../Default/./x", false, true },
        { "a longer name that starts with the path", "--database=" + profile + "-other/x", false, false },
        { "the path inside a value, not at its start", "--note=see" + profile, false, false },
        { "a .. escape to a user's file", profile + "/../../../../home/user/notes.txt", false, false },
        { "a flag's .. escape to a sibling", "--database=" + profile + "/../tavelin-profile-other", false, false },
        { "a relative path", "--database=." + profile + "/config", false, false },
        { "another user's process", "--database=" + profile + "/config", true, false },
    };
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    for (StandIn &stand_in : stand_ins) {
        if (stand_in.other_user && ::geteuid() != 0)
            continue; // only root can start another user's process
        stand_in.pid = test::start_stand_in(stand_in.argument, input[0], stand_in.other_user);
        ASSERT_TRUE(test::eventually(
            [&] {
                return test::read_text("/proc/" + std::to_string(stand_in.pid) + "/cmdline").find(stand_in.argument)
                    != std::string::npos;
            },
            5s));
    }
    int idle_calls = 0;

    EXPECT_TRUE(cdp::end_stray_helpers(profile, 0, 2000, [&] { ++idle_calls; }));

    EXPECT_GT(idle_calls, 0) << "the wait for the killed processes never called the idle hook";
    for (const StandIn &stand_in : stand_ins) {
        if (stand_in.pid < 0)
            continue;
        int status = 0;
        const bool gone = ::waitpid(stand_in.pid, &status, WNOHANG) == stand_in.pid;
        EXPECT_EQ(gone && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, stand_in.ended) << stand_in.what;
    }
    ::close(input[1]); // the survivors read end of input and leave
    for (const StandIn &stand_in : stand_ins) {
        if (stand_in.pid > 0)
            ::waitpid(stand_in.pid, nullptr, 0);
    }
    ::close(input[0]);
}

// A helper that keeps coming back (here the idle hook starts a fresh one each time): the wait gives
// up at its limit and says so, sleeping in slices rather than spinning through its last millisecond.
TEST(StrayHelpers, AHelperThatKeepsComingBackEndsTheWaitAtItsLimitWithFalse)
{
    const std::string profile = "/tmp/tavelin-profile-returning" + std::to_string(::getpid());
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    std::vector<pid_t> started = { test::start_stand_in(profile + "/config", input[0]) };
    ASSERT_TRUE(test::eventually([&] { return !test::processes_mentioning(profile).empty(); }, 5s));
    int idle_calls = 0;
    const auto start = std::chrono::steady_clock::now();

    const bool ended = cdp::end_stray_helpers(profile, 0, 1000, [&] {
        ++idle_calls;
        // Back only once it shows the profile: between fork and exec it still looks like this test.
        const pid_t pid = test::start_stand_in(profile + "/config", input[0]);
        started.push_back(pid);
        test::eventually(
            [&] {
                return test::read_text("/proc/" + std::to_string(pid) + "/cmdline").find(profile) != std::string::npos;
            },
            5s);
    });

    EXPECT_FALSE(ended);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1000ms);
    // Slices grow from 5 ms to 50 ms: about 23 in a second, never more than twice that.
    EXPECT_LE(idle_calls, 2 * 1000 / 50 + 4);
    ::close(input[1]);
    for (const pid_t pid : started)
        ::waitpid(pid, nullptr, 0);
    ::close(input[0]);
}

} // namespace
