/*
 * Checks what a started browser gets from us and what it can do to us: the admin password is
 * removed from its environment while the rest is passed on, and a browser that no longer reads
 * cannot hold up a write, or the shutdown after it, past a time limit.
 */
#include "cdp/browser_process.h"

#include "test_support.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

namespace tavelin::wintest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(ChildHygiene, TheBrowserStartsWithoutOurPassword)
{
    SetEnvironmentVariableW(L"TAVELIN_ADMIN_PASSWORD", L"probe-password");
    auto process = spawn_stand_in({});
    SetEnvironmentVariableW(L"TAVELIN_ADMIN_PASSWORD", nullptr);
    ASSERT_TRUE(process);
    ASSERT_TRUE(send_command(*process, R"({"id":1,"method":"StandIn.environment"})"));
    const std::string reply = read_message(*process);
    EXPECT_NE(reply.find("\"password\":false"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"path\":true"), std::string::npos) << "the rest of the environment is passed on: " << reply;
    process->kill_tree();
}

TEST(ChildHygiene, AWriteToABrowserThatStoppedReadingEndsAtItsDeadline)
{
    auto process = spawn_stand_in({ "--stand-in-silent" });
    ASSERT_TRUE(process);
    // 4 times 2 to the 20th, or 4,194,304 bytes.
    const std::string big(4u << 20, 'x'); // far more than the pipe holds
    const auto start = Clock::now();
    EXPECT_EQ(process->write_all(big.data(), big.size(), Clock::now() + 300ms), cdp::WriteResult::timed_out_midway);
    const auto waited = Clock::now() - start;
    // 50 ms below the deadline, as slack for timer rounding.
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 3s);
    // The first write stopped inside a message, so the pipe counts as gone and nothing may follow
    // the fragment.
    EXPECT_EQ(process->write_all("{}", 3, Clock::now() + 300ms), cdp::WriteResult::pipe_gone);
    // The stuck write ends with the browser; nothing hangs on the way out.
    process->close_command_pipe();
    process->kill_tree();
    process.reset();
    EXPECT_LT(Clock::now() - start, 10s);
}

} // namespace
} // namespace tavelin::wintest
