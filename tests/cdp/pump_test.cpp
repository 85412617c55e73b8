/*
 * Tests how a connection waits: replies matched to calls, events dispatched on the way, failures
 * that cut a wait short, deadlines and the idle hook. A scripted transport plays the browser; its
 * on_command handler sees each command sent and queues events or replies, which the connection
 * then works through while a call or pump_for is waiting. Some tests feed the transport from a
 * second thread to make messages arrive in the middle of a wait. The last tests cover waiting for
 * a process to exit and cutting the byte stream into messages.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "cdp/cdp_errors.h"
#include "cdp/connection.h"
#include "cdp/engine_texts.h"
#include "cdp/frame_splitter.h"
#include "cdp/idle_waits.h"
#include "scripted_transport.h"

using namespace tavelin;
using cdp::Connection;
using cdp::Deadline;
using cdp::ProtocolEvent;

namespace {

// A command without an id gives 0.
int id_of(const QJsonObject &command)
{
    return command.value(QStringLiteral("id")).toInt();
}

class PumpTest : public ::testing::Test
{
protected:
    PumpTest()
    {
        // Runs during a wait, on the thread that pumps, so seen needs no lock even where another
        // thread queues the events.
        connection.add_listener([this](const ProtocolEvent &event) { seen.push_back(event.method); });
    }
    // Declared before the connection that is built on it, so it is also destroyed after it.
    test::ScriptedTransport transport;
    Connection connection { transport };
    std::vector<QString> seen;
};

TEST_F(PumpTest, EventsBeforeTheReplyAreDispatchedFirst)
{
    // All four messages are queued while the command is being sent, so their order alone decides
    // what is dispatched before the call returns.
    transport.on_command = [this](const QJsonObject &command) {
        transport.event(QStringLiteral("Page.frameNavigated"));
        transport.event(QStringLiteral("Page.lifecycleEvent"));
        transport.reply(id_of(command), { { QStringLiteral("ok"), true } });
        transport.event(QStringLiteral("Page.after"));
    };
    std::vector<QString> seen_at_reply;
    const QJsonObject result = connection.call({}, QStringLiteral("Page.navigate"), {}, Deadline::after_ms(1000));
    // Copied before any further pumping, since the event queued after the reply is still to come
    // and would be added to seen.
    seen_at_reply = seen;
    EXPECT_TRUE(result.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(seen_at_reply,
        (std::vector<QString> { QStringLiteral("Page.frameNavigated"), QStringLiteral("Page.lifecycleEvent") }));
    connection.pump_for(20);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), QStringLiteral("Page.after"));
}

TEST_F(PumpTest, OutOfOrderAndStaleRepliesGoToTheirCalls)
{
    // No reply is sent until the third command has arrived, so the batch must send all its
    // commands before it waits for any. The replies then come in the order 3, 1, 2, yet the
    // results must stand in the order of the commands.
    std::vector<int> ids;
    transport.on_command = [&](const QJsonObject &command) {
        ids.push_back(id_of(command));
        if (ids.size() == 3) {
            transport.reply(999); // stale: nobody waits for it
            transport.reply(ids[2], { { QStringLiteral("n"), 3 } });
            transport.reply(ids[0], { { QStringLiteral("n"), 1 } });
            transport.reply(ids[1], { { QStringLiteral("n"), 2 } });
        }
    };
    const auto replies = connection.call_batch({},
        { { QStringLiteral("A.a"), {} }, { QStringLiteral("A.b"), {} }, { QStringLiteral("A.c"), {} } },
        Deadline::after_ms(1000));
    ASSERT_EQ(replies.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(replies[i].value(QStringLiteral("n")).toInt(), i + 1);
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
}

TEST_F(PumpTest, ErrorRepliesRaiseAndSessionNotFoundClosesTheSession)
{
    transport.on_command = [this](const QJsonObject &command) {
        // Only A.gone gets -32001, the code for a session that is not found; other methods get
        // -32000, an ordinary failure that leaves the session usable.
        const int code
            = command.value(QStringLiteral("method")).toString() == QLatin1String("A.gone") ? -32001 : -32000;
        transport.push({ { QStringLiteral("id"), id_of(command) },
            { QStringLiteral("error"),
                QJsonObject {
                    { QStringLiteral("code"), code }, { QStringLiteral("message"), QStringLiteral("bad") } } } });
    };
    try {
        connection.call(QStringLiteral("S1"), QStringLiteral("A.fail"), {}, Deadline::after_ms(1000));
        FAIL();
    } catch (const cdp::ProtocolError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("bad"));
    }
    EXPECT_THROW(connection.call(QStringLiteral("S1"), QStringLiteral("A.gone"), {}, Deadline::after_ms(1000)),
        cdp::OperationFailure);
    EXPECT_TRUE(connection.session_failed(QStringLiteral("S1")));
    const auto start = std::chrono::steady_clock::now();
    // The session is already marked as failed, so this call must end far sooner than its deadline
    // of 5 seconds.
    EXPECT_THROW(connection.call(QStringLiteral("S1"), QStringLiteral("A.more"), {}, Deadline::after_ms(5000)),
        cdp::OperationFailure);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(PumpTest, DetachWhileACallWaitsFailsItAtOnce)
{
    // A second listener beside the fixture's. It fails the session from within the dispatch, while
    // the call to that session is still waiting further up the stack.
    connection.add_listener([this](const ProtocolEvent &event) {
        if (event.method == QLatin1String("Target.detachedFromTarget"))
            connection.fail_session(
                event.params.value(QStringLiteral("sessionId")).toString(), cdp::engine_text::page_closed);
    });
    // No reply is queued, so apart from the deadline only the listener's failure can end the call.
    transport.on_command = [this](const QJsonObject &) {
        transport.event(
            QStringLiteral("Target.detachedFromTarget"), { { QStringLiteral("sessionId"), QStringLiteral("S2") } });
    };
    try {
        connection.call(QStringLiteral("S2"), QStringLiteral("Runtime.evaluate"), {}, Deadline::after_ms(5000));
        FAIL();
    } catch (const cdp::OperationFailure &failure) {
        EXPECT_EQ(failure.text(), cdp::engine_text::page_closed);
    }
}

TEST_F(PumpTest, EndOfPipeFailsACallAndAWaitAtOnce)
{
    // The pipe ends about 50 ms into the call, so the call has to notice it while already waiting.
    std::thread closer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        transport.end_of_pipe();
    });
    const auto start = std::chrono::steady_clock::now();
    try {
        connection.call({}, QStringLiteral("Browser.getVersion"), {}, Deadline::after_ms(10000));
        FAIL();
    } catch (const cdp::OperationFailure &failure) {
        EXPECT_EQ(failure.text(), cdp::engine_text::browser_gone);
    }
    closer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    // The condition never holds and the pipe has already ended, so a new wait must fail on that
    // state instead of running for its 10 seconds.
    EXPECT_THROW(connection.wait_until([] { return false; }, Deadline::after_ms(10000)), cdp::OperationFailure);
}

TEST_F(PumpTest, DeadlineEndsAWaitWithoutAReply)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(connection.call({}, QStringLiteral("A.silent"), {}, Deadline::after_ms(80)), cdp::DeadlineExceeded);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The bound lies 5 ms below the deadline to leave room for timer rounding.
    EXPECT_GE(waited, std::chrono::milliseconds(75));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
    // The late reply to the abandoned call is dropped, not taken for the next one.
    transport.reply(1, { { QStringLiteral("late"), true } });
    // Set only now, so that A.silent stayed unanswered. The late reply above uses id 1, counting
    // on the first call of this test's fresh connection.
    transport.on_command = [this](const QJsonObject &command) { transport.reply(id_of(command)); };
    EXPECT_FALSE(
        connection.call({}, QStringLiteral("A.next"), {}, Deadline::after_ms(1000)).contains(QStringLiteral("late")));
}

TEST_F(PumpTest, IdleHookRunsThroughoutAWaitAndNeverInsideItself)
{
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> calls;
    int depth = 0;
    int deepest = 0;
    connection.set_idle_hook([&] {
        calls.push_back(Clock::now());
        // Depth is raised before the nested pump below, so a hook started from inside itself would
        // record 2.
        deepest = std::max(deepest, ++depth);
        connection.pump_for(5); // a hook that waits on the engine in turn
        --depth;
    });
    // Events keep arriving during the first half of the wait; then nothing does.
    std::thread events([this] {
        // 40 events 5 ms apart last about 200 ms, half of the 400 ms wait.
        for (int i = 0; i < 40; ++i) {
            transport.event(QStringLiteral("Page.lifecycleEvent"));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const Clock::time_point start = Clock::now();
    EXPECT_THROW(connection.call({}, QStringLiteral("A.silent"), {}, Deadline::after_ms(400)), cdp::DeadlineExceeded);
    const Clock::time_point end = Clock::now();
    events.join();

    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(deepest, 1);
    // With the start and end of the wait added, the loop also checks the gap before the first call
    // and the one after the last. Calls at 50, 100 and so on up to 350 ms would give gaps of 50 ms
    // throughout.
    calls.insert(calls.begin(), start);
    calls.push_back(end);
    // The pump aims at 50 ms; the margin absorbs a loaded machine's scheduling, while a hook that ran
    // only at the deadline would leave a gap of 400 ms.
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_LE(calls[i] - calls[i - 1], std::chrono::milliseconds(250)) << "gap before call " << i;
}

// However fast messages come, the hook keeps to its interval rather than running once per message.
TEST_F(PumpTest, IdleHookKeepsToItsIntervalWhileMessagesPourIn)
{
    int calls = 0;
    connection.set_idle_hook([&] { ++calls; });
    // Atomic because this thread clears it while the other one reads it.
    std::atomic<bool> pumping = true;
    std::thread events([&] {
        while (pumping) {
            transport.event(QStringLiteral("Page.lifecycleEvent"));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    connection.pump_for(1000);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    pumping = false;
    events.join();

    // Guards the test itself: with few messages, a hook run once per message could pass the upper
    // bound unnoticed.
    ASSERT_GT(seen.size(), 200u) << "the pump was not kept busy";
    EXPECT_GE(calls, 1);
    // At most one call per interval begun: the hook's own timing, not the machine's load, sets this.
    const auto most = elapsed / std::chrono::milliseconds(Connection::idle_interval_ms) + 1;
    // Dividing two durations gives a whole number, cut off towards zero. With an interval of 50
    // ms, 1003 ms gives 20, and one more for the interval just begun makes 21.
    EXPECT_LE(calls, most) << seen.size() << " messages pumped";
}

// A browser that does not exit within the wait.
class LingeringProcess final : public cdp::BrowserProcess
{
public:
    cdp::WriteResult write_all(const char *, std::size_t, std::optional<std::chrono::steady_clock::time_point>) override
    {
        return cdp::WriteResult::written;
    }
    long read_replies(char *, std::size_t) override { return 0; }
    long read_stderr(char *, std::size_t) override { return 0; }
    void close_command_pipe() override { }
    bool wait_for_exit(int timeout_ms, int &) override
    {
        // Sleeps for the whole slice as a real wait would. Returning at once would let the
        // caller's loop spin and push the count of idle calls far beyond the test's upper bound.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
        return false;
    }
    void kill_tree() override { }
    long pid() const override { return 0; }
};

TEST(IdleWaits, ExitWaitRunsTheIdleHookBetweenSlices)
{
    LingeringProcess process;
    int idles = 0;
    const auto start = std::chrono::steady_clock::now();
    // Slices of 50 ms give about 20 calls; a loaded machine oversleeps each slice, hence the low bar.
    EXPECT_FALSE(cdp::wait_for_exit_idling(process, 1000, [&] { ++idles; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_GE(idles, 4);
    // The bound is 40, twice the 20 slices of 50 ms that fit into the wait.
    EXPECT_LE(idles, 2 * 1000 / 50) << "the wait spun through empty slices";
}

TEST(FrameSplitter, ReassemblesAcrossReadsAndSplitsSeveralPerRead)
{
    cdp::FrameSplitter splitter;
    std::vector<QByteArray> out;
    auto emit = [&](QByteArray message) { out.push_back(std::move(message)); };
    // The third message is cut-off JSON but ends in a zero byte, so it still counts: the splitter
    // goes by the terminator and does not look at the content.
    const QByteArray stream = QByteArray("{\"a\":1}") + '\0' + "{\"b\":2}" + '\0' + "{\"c\":" + '\0';
    // one byte at a time, then all at once
    for (char c : QByteArray("{\"a\":1}") + '\0' + "{\"b\"")
        splitter.feed(&c, 1, emit);
    // The length of 4 takes in the written zero byte, which completes the message begun one byte
    // at a time above.
    splitter.feed(":2}\0", 4, emit);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], QByteArray("{\"a\":1}"));
    EXPECT_EQ(out[1], QByteArray("{\"b\":2}"));
    out.clear();
    // A fresh splitter, so that nothing buffered by the first one can affect the count of three.
    cdp::FrameSplitter whole;
    whole.feed(stream.constData(), stream.size(), emit);
    EXPECT_EQ(out.size(), 3u);
}

} // namespace
