/*
 * Plays scripted browser events into a frame tracker and checks what the navigation waits do with
 * them after a click. The fixture's transport answers a command with the case's events placed
 * around the reply, and a listener hands them to the tracker and the page lifetime. Each frame
 * then carries two numbers, one for its last requested and one for its last settled navigation; a
 * frame is at rest once the second has caught up with the first. Three suites share the fixture:
 * waiting for all frames, waiting for the top frame alone, and losing the page midway.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "cdp/cdp_errors.h"
#include "cdp/dialog_manager.h"
#include "cdp/engine_texts.h"
#include "cdp/navigation_tracker.h"
#include "cdp/page_lifetime.h"
#include "protocol_events.h"
#include "scripted_transport.h"

using namespace tavelin;
using cdp::ProtocolEvent;

namespace {

const QString top_session = QStringLiteral("S0");
const QString T = QStringLiteral("T");
const QString A = QStringLiteral("A");
const QString next_url = QStringLiteral("http://127.0.0.1:1/next");

// With the default disposition the tracker marks the frame as on its way; with "newWindow" the
// frame's own numbers stay as they are.
ProtocolEvent requested(const QString &frame, const char *disposition = "currentTab")
{
    return test::protocol_event(top_session, QStringLiteral("Page.frameRequestedNavigation"),
        { { QStringLiteral("frameId"), frame }, { QStringLiteral("disposition"), QLatin1String(disposition) } });
}

ProtocolEvent stopped(const QString &frame)
{
    return test::protocol_event(
        top_session, QStringLiteral("Page.frameStoppedLoading"), { { QStringLiteral("frameId"), frame } });
}

// What a click set off: the browser sends `before` ahead of its reply to the round trip that follows
// the click, and `after` behind it.
struct ClickCase
{
    const char *name;
    std::vector<ProtocolEvent> before;
    std::vector<ProtocolEvent> after;
    // The expected result of the wait, read from the log in one suite and from the return value in
    // another.
    bool waited;
    // True for the cases that commit next_url, as no other scripted event carries that address.
    bool logs_new_document;

    friend void PrintTo(const ClickCase &c, std::ostream *os) { *os << c.name; }
};

// The navigations a click started, waited for on a top frame T with a child frame A.
class ClickNavigationsTest : public ::testing::TestWithParam<ClickCase>
{
protected:
    ClickNavigationsTest()
    {
        tracker.seed(top_session,
            test::frame_tree(test::frame_info(T, {}, QStringLiteral("L0")),
                { test::frame_tree(test::frame_info(A, T, QStringLiteral("LA"))) }));
        // The lifetime needs the events as well: without them a crash or a detached target would
        // leave closed() false and the loss suite could not pass.
        connection.add_listener([this](const ProtocolEvent &event) {
            tracker.on_event(event);
            lifetime.on_event(event);
        });
        // Runs when a command is sent, so the events come only after something has asked the
        // browser. A second command would play the same events again.
        transport.on_command = [this](const QJsonObject &command) {
            for (const ProtocolEvent &event : GetParam().before)
                transport.event(event.method, event.params, event.session);
            transport.reply(command.value(QStringLiteral("id")).toInt());
            for (const ProtocolEvent &event : GetParam().after)
                transport.event(event.method, event.params, event.session);
        };
        op.deadline = cdp::Deadline::after_ms(10000);
    }

    bool logged(const QString &line) const { return op.log.lines().join(QLatin1Char('\n')).contains(line); }

    // The order of these members matters: each object is handed references to ones declared above
    // it, so it must be built after them and destroyed before them.
    test::ScriptedTransport transport;
    cdp::Connection connection { transport };
    cdp::FrameTracker tracker { QStringLiteral("utility") };
    cdp::DialogManager dialogs { connection, tracker, top_session };
    cdp::NavigationTracker navigation { tracker, dialogs, top_session };
    cdp::PageLifetime lifetime { connection, QStringLiteral("target"), top_session };
    cdp::Operation op { connection, tracker };
};

TEST_P(ClickNavigationsTest, WaitsUntilEveryFrameItSentAwaySettles)
{
    // The sequence number is read before the wait sends its command, so the requests scripted for
    // the case come after this mark and count as the click's.
    navigation.wait_for_click_navigations(op, tracker.sequence());
    EXPECT_EQ(logged(cdp::engine_text::log_navigations_wait), GetParam().waited);
    EXPECT_EQ(logged(next_url), GetParam().logs_new_document);
    // A removed frame is no longer listed, so in AFrameGoesAway only T is checked here.
    for (const cdp::FrameRecord *frame : tracker.frames())
        EXPECT_LE(frame->requested_navigation, frame->settled_navigation) << frame->id.toStdString();
}

// In BothFramesOneAfterTheOther, A stops first while T is still on its way. A wait that ended with
// the first settled frame would leave T's requested number above its settled one and fail the loop
// in the test.
INSTANTIATE_TEST_SUITE_P(Cases, ClickNavigationsTest,
    ::testing::Values(ClickCase { "NothingStarted", {}, {}, false, false },
        ClickCase { "ANewWindowIsNotWaitedFor", { requested(T, "newWindow") }, {}, false, false },
        ClickCase { "TheTopFrameCommits", { requested(T) },
            { test::frame_navigated(top_session, test::frame_info(T, {}, QStringLiteral("L1"), next_url)) }, true,
            true },
        ClickCase { "AFrameStopsWithoutANewDocument", { requested(A) }, { stopped(A) }, true, false },
        ClickCase { "AFrameGoesAway", { requested(A) },
            { test::frame_detached(top_session, A, QStringLiteral("remove")) }, true, false },
        ClickCase { "BothFramesOneAfterTheOther", { requested(T), requested(A) },
            { stopped(A), test::frame_navigated(top_session, test::frame_info(T, {}, QStringLiteral("L1"), next_url)) },
            true, true }),
    [](const auto &info) { return info.param.name; });

// An action that begins while the top frame is still on its way to a new document waits for it first.
class PendingMainNavigationTest : public ClickNavigationsTest
{
};

TEST_P(PendingMainNavigationTest, WaitsOnlyForTheTopFrame)
{
    // This round trip delivers the events scripted ahead of the reply, so the request is already
    // known when the wait begins. Without it the wait would start with nothing pending.
    connection.call(top_session, QStringLiteral("Runtime.getIsolateId"));
    EXPECT_EQ(navigation.wait_for_pending_main_navigation(op), GetParam().waited);
    EXPECT_LE(tracker.frame(T)->requested_navigation, tracker.frame(T)->settled_navigation);
}

// In AFrameOnly nothing ever settles A, so a wait that also counted child frames would find no end
// but the deadline.
INSTANTIATE_TEST_SUITE_P(Cases, PendingMainNavigationTest,
    ::testing::Values(ClickCase { "NothingStarted", {}, {}, false, false },
        ClickCase { "AFrameOnly", { requested(A) }, {}, false, false },
        ClickCase { "TheTopFrameCommits", { requested(T) },
            { test::frame_navigated(top_session, test::frame_info(T, {}, QStringLiteral("L1"), next_url)) }, true,
            true },
        ClickCase { "TheTopFrameStops", { requested(T) }, { stopped(T) }, true, false }),
    [](const auto &info) { return info.param.name; });

class ClickNavigationsLossTest : public ClickNavigationsTest
{
};

TEST_P(ClickNavigationsLossTest, ALostPageEndsTheWaitAtOnce)
{
    EXPECT_THROW(navigation.wait_for_click_navigations(op, tracker.sequence()), cdp::OperationFailure);
    EXPECT_TRUE(lifetime.closed());
    // The page is already gone when this second wait starts, and it must fail as well instead of
    // reporting that nothing was pending.
    EXPECT_THROW(navigation.wait_for_pending_main_navigation(op), cdp::OperationFailure);
}

// The closed tab's event carries no session of its own; the session that ended is named in its
// parameters.
INSTANTIATE_TEST_SUITE_P(Cases, ClickNavigationsLossTest,
    ::testing::Values(
        ClickCase { "TheTabCrashes", { requested(T) },
            { test::protocol_event(top_session, QStringLiteral("Inspector.targetCrashed")) }, true, false },
        ClickCase { "TheTabIsClosed", { requested(T) },
            { test::protocol_event(
                {}, QStringLiteral("Target.detachedFromTarget"), { { QStringLiteral("sessionId"), top_session } }) },
            true, false }),
    [](const auto &info) { return info.param.name; });

} // namespace
