#include <gtest/gtest.h>

#include "cdp/connection.h"
#include "cdp/frame_tracker.h"
#include "cdp/operation.h"

using namespace tavelin;

namespace {

// A browser that never says anything; counts how often the engine waited to hear from it.
class SilentBrowser final : public cdp::Transport
{
public:
    int waits = 0;
    Send send(const QByteArray &, const cdp::Deadline &) override { return Send::sent; }
    cdp::MessageQueue::Pop receive(QByteArray &, const cdp::Deadline &) override
    {
        ++waits;
        return cdp::MessageQueue::Pop::Timeout;
    }
};

// After an attempt whose call waited in the page until its time ran out, the next attempt follows
// with no pause in between: the page was watched all along, and a pause would leave a moment
// unwatched. After any other failed attempt the engine waits for a change first.
TEST(OperationPoll, FollowsAPageSideWaitThatRanOutAtOnceAndPausesAfterAnyOtherAttempt)
{
    for (const bool waited_in_page : { true, false }) {
        SCOPED_TRACE(waited_in_page ? "waited in the page" : "answered at once");
        SilentBrowser browser;
        cdp::Connection connection(browser);
        const cdp::FrameTracker tracker(QStringLiteral("world"));
        cdp::Operation op(connection, tracker);
        op.deadline = cdp::Deadline::after_ms(10000);
        int attempts = 0;
        int waits_before_second = -1;
        op.poll([&] {
            if (++attempts == 2) {
                waits_before_second = browser.waits;
                return true;
            }
            if (waited_in_page)
                op.waited_in_page();
            return false;
        });
        EXPECT_EQ(waits_before_second == 0, waited_in_page) << waits_before_second;
    }
}

} // namespace
