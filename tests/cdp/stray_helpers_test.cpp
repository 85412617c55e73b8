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

// A shell that waits on `input` for ever, with `argument` on its command line (as $0).
pid_t start_stand_in(const std::string &argument, bool other_user, int input)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input, 0);
        if (other_user && ::setuid(65534) != 0)
            ::_exit(127);
        ::execl("/bin/sh", "sh", "-c", "read line", argument.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    return pid;
}

TEST(StrayHelpers, EndsOnlyOurProcessesWhoseArgumentsNameTheProfile)
{
    const std::string profile = "/tmp/tavelin-profile-strays" + std::to_string(::getpid());
    std::vector<StandIn> stand_ins = {
        { "a flag's value inside the profile", "--database=" + profile + "/config/Crash Reports", false, true },
        { "the bare path", profile, false, true },
        { "a longer name that starts with the path", "--database=" + profile + "-other/x", false, false },
        { "the path inside a value, not at its start", "--note=see" + profile, false, false },
        { "another user's process", "--database=" + profile + "/config", true, false },
    };
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    for (StandIn &stand_in : stand_ins) {
        if (stand_in.other_user && ::geteuid() != 0)
            continue; // only root can start another user's process
        stand_in.pid = start_stand_in(stand_in.argument, stand_in.other_user, input[0]);
        ASSERT_TRUE(test::eventually(
            [&] {
                return test::read_text("/proc/" + std::to_string(stand_in.pid) + "/cmdline").find(stand_in.argument)
                    != std::string::npos;
            },
            5s));
    }
    int idle_calls = 0;

    EXPECT_TRUE(cdp::end_stray_helpers(profile, 2000, [&] { ++idle_calls; }));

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

} // namespace
