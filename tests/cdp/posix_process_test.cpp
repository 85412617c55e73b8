// The POSIX spawn's own steps, without a browser: descriptor closing and the order of kill and reap.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cdp/browser_process.h"
#include "cdp/close_descriptors.h"
#include "cdp/idle_waits.h"
#include "process_probe.h"

using namespace tavelin;

namespace {

// Runs `closer` in a forked child holding descriptors 6, 9 and 40; returns which of them stayed open,
// as a bit mask (bit 0: 6, bit 1: 9, bit 2: 40).
int open_after(void (*closer)(int lowest, int keep), int lowest, int keep)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int file = ::open("/dev/null", O_RDONLY);
        for (int fd : { 6, 9, 40 })
            ::dup2(file, fd);
        closer(lowest, keep);
        int mask = 0;
        for (int bit = 0; int fd : { 6, 9, 40 }) {
            if (::fcntl(fd, F_GETFD) >= 0)
                mask |= 1 << bit;
            ++bit;
        }
        ::_exit(mask);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ChildDescriptors, EverythingFromTheLowestUpClosesExceptTheOneKept)
{
    for (auto closer : { &cdp::close_descriptors_from, &cdp::close_listed_descriptors }) {
        EXPECT_EQ(open_after(closer, 5, 40), 0b100);
        EXPECT_EQ(open_after(closer, 7, 9), 0b011);
        EXPECT_EQ(open_after(closer, 7, 3), 0b001);
        EXPECT_EQ(open_after(closer, 5, 6), 0b001);
    }
}

TEST(ChildReaping, AnExitedBrowserKeepsItsIdUntilTheGroupIsKilled)
{
    const std::string script = testing::TempDir() + "exits-" + std::to_string(::getpid()) + ".sh";
    std::ofstream(script) << "#!/bin/sh\nexit 3\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string error;
    auto process = cdp::BrowserProcess::spawn({ script, {} }, error);
    ASSERT_TRUE(process) << error;
    int exit_code = -1;
    ASSERT_TRUE(process->wait_for_exit(10000, exit_code));
    EXPECT_EQ(exit_code, 3);
    // Still a zombie: the id cannot name a new process (or group) before the group kill.
    const std::optional<test::ProcessStat> stat = test::read_process_stat(process->pid());
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->state, 'Z');
    EXPECT_TRUE(process->wait_for_exit(0, exit_code));
    EXPECT_EQ(exit_code, 3);
    process->kill_tree();
    EXPECT_FALSE(test::read_process_stat(process->pid()));
    std::filesystem::remove(script);
}

// The exit wait on a browser that never exits: one idle call per slice of about 50 ms, none spent
// on empty slices at the end of the wait.
TEST(ExitWait, ABrowserThatNeverExitsCostsOneIdleCallPerSlice)
{
    const std::string script = testing::TempDir() + "lingers-" + std::to_string(::getpid()) + ".sh";
    std::ofstream(script) << "#!/bin/sh\nexec sleep 60\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string error;
    auto process = cdp::BrowserProcess::spawn({ script, {} }, error);
    ASSERT_TRUE(process) << error;
    int idle_calls = 0;

    EXPECT_FALSE(cdp::wait_for_exit_idling(*process, 1000, [&] { ++idle_calls; }));

    EXPECT_GE(idle_calls, 1);
    EXPECT_LE(idle_calls, 2 * 1000 / 50);
    process->kill_tree();
    std::filesystem::remove(script);
}

} // namespace
