/*
 * Raises real SIGINTs in the test process to see an InterruptStop turn them into the states of a
 * StopRequest, then checks the request's own announce and reset cycle without signals.
 */
#include <csignal>

#include <gtest/gtest.h>

#include "cli/interrupt_stop.h"

namespace tavelin {
namespace {

#ifndef _WIN32
// The process's own SIGINT, as a terminal's Ctrl+C or `kill -INT` delivers it.
TEST(InterruptStop, FirstInterruptStopsSecondAbandonsAndTheOldHandlerComesBack)
{
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    struct sigaction saved
    {
    };
    // Ignoring SIGINT first gives the guard a recognisable handler to put back; `saved` keeps the
    // test runner's own until the end.
    sigaction(SIGINT, &ignore, &saved);
    {
        StopRequest stop;
        const InterruptStop interrupts(stop);
        std::raise(SIGINT);
        EXPECT_TRUE(stop.requested());
        EXPECT_FALSE(stop.abandoned());
        std::raise(SIGINT);
        EXPECT_TRUE(stop.abandoned());
    }
    struct sigaction now
    {
    };
    // With no new action given, this only reads the handler in force after the guard's scope has
    // ended.
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGINT, &saved, nullptr);
}
#endif

TEST(StopRequest, IsAnnouncedOnceAndResetForTheNextRun)
{
    StopRequest stop;
    EXPECT_FALSE(stop.take_announcement());
    EXPECT_TRUE(stop.request());
    EXPECT_FALSE(stop.request());
    // The announcement is handed out once per request, while `requested` stays true until the
    // reset.
    EXPECT_TRUE(stop.take_announcement());
    EXPECT_FALSE(stop.take_announcement());
    EXPECT_TRUE(stop.requested());
    stop.reset();
    EXPECT_FALSE(stop.requested());
    EXPECT_FALSE(stop.abandoned());
}

} // namespace
} // namespace tavelin
