#include <gtest/gtest.h>

#include "cdp/message_queue.h"

using namespace tavelin;
using cdp::Deadline;
using cdp::MessageQueue;

namespace {

constexpr std::size_t cap = 10000;

// The cap bounds what is held once a message is in, not what was held before it came.
TEST(MessageQueue, AMessageThatWouldCrossTheCapEndsTheQueue)
{
    MessageQueue queue(cap);
    ASSERT_TRUE(queue.push(QByteArray(9000, 'a'))); // just under the cap
    EXPECT_FALSE(queue.push(QByteArray(5000, 'b')));
    EXPECT_EQ(queue.failure(), MessageQueue::Failure::overflow);
    QByteArray message;
    EXPECT_EQ(queue.wait_pop(message, Deadline::after_ms(100)), MessageQueue::Pop::Closed) << "what it held is dropped";
    EXPECT_FALSE(queue.push(QByteArray(1, 'c'))) << "a failed queue stays failed";
}

TEST(MessageQueue, TheCapCountsWhatIsHeldNotWhatWentThrough)
{
    MessageQueue queue(cap);
    QByteArray message;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(queue.push(QByteArray(9000, 'a'))) << "message " << i;
        ASSERT_EQ(queue.wait_pop(message, Deadline::after_ms(100)), MessageQueue::Pop::Message);
        EXPECT_EQ(message.size(), 9000);
    }
    EXPECT_EQ(queue.failure(), MessageQueue::Failure::none);
}

} // namespace
