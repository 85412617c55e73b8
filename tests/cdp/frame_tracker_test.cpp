/*
 * Drives a frame tracker with hand-made protocol events and checks the state it builds from them.
 * A tracker is first seeded with a frame tree, then attach, commit, detach, context and lifecycle
 * events change its records. Commits, requests and settled navigations draw on rising numbers, so
 * comparing two of them tells which came later. The last test turns the order round and sends
 * events ahead of the tree.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "cdp/frame_tracker.h"
#include "protocol_events.h"

using namespace tavelin;
using cdp::FrameTracker;
using cdp::ProtocolEvent;
using test::frame_attached;
using test::frame_detached;
using test::frame_info;
using test::frame_navigated;
using test::frame_tree;

namespace {

const QString top_session = QStringLiteral("S0");
const QString child_session = QStringLiteral("S1");
const QString utility_world = QStringLiteral("utility");

// A top frame T with one child frame A, both in the top session.
void seed(FrameTracker &tracker)
{
    // The tree gives the frames their loaders but no committed number, which stays 0 until a
    // commit event arrives.
    tracker.seed(top_session,
        frame_tree(frame_info(QStringLiteral("T"), {}, QStringLiteral("L0")),
            { frame_tree(frame_info(QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("LA"))) }));
}

std::set<QString> frame_ids(const FrameTracker &tracker)
{
    // A set makes the comparison independent of the order in which frames() lists the records.
    std::set<QString> ids;
    for (const cdp::FrameRecord *frame : tracker.frames())
        ids.insert(frame->id);
    return ids;
}

struct FrameCase
{
    const char *name;
    std::vector<ProtocolEvent> events;
    // The complete set of frames left after the events, so a frame kept by mistake fails the case
    // just as a lost one does.
    std::set<QString> frames;

    friend void PrintTo(const FrameCase &c, std::ostream *os) { *os << c.name; }
};

class FrameTreeTest : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(FrameTreeTest, FollowsAttachesCommitsAndDetaches)
{
    FrameTracker tracker(utility_world);
    seed(tracker);
    for (const ProtocolEvent &event : GetParam().events)
        tracker.on_event(event);
    EXPECT_EQ(frame_ids(tracker), GetParam().frames);
}

const QString T = QStringLiteral("T");
const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");

// B is attached under A in several cases to show how far a change reaches. Removing A takes B
// along and leaves T; a new document in A drops B but keeps A; a new document in T drops both,
// although B is not its direct child. A detach with the reason "swap" removes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FrameTreeTest,
    ::testing::Values(FrameCase { "AttachedUnderAKnownParent", { frame_attached(top_session, B, A) }, { T, A, B } },
        FrameCase { "AttachedUnderAnUnknownParent", { frame_attached(top_session, B, QStringLiteral("X")) }, { T, A } },
        FrameCase { "CommittedInAChildSessionUnderAKnownParent",
            { frame_navigated(child_session, frame_info(B, A, QStringLiteral("LB"))) }, { T, A, B } },
        FrameCase { "CommittedUnderAnUnknownParent",
            { frame_navigated(child_session, frame_info(B, QStringLiteral("X"), QStringLiteral("LB"))) }, { T, A } },
        FrameCase { "DetachedWithItsChildren",
            { frame_attached(top_session, B, A), frame_detached(top_session, A, QStringLiteral("remove")) }, { T } },
        FrameCase {
            "SwappedToAnotherProcessStays", { frame_detached(top_session, A, QStringLiteral("swap")) }, { T, A } },
        FrameCase { "ANewDocumentDropsTheFramesOfTheOldOne",
            { frame_attached(top_session, B, A),
                frame_navigated(top_session, frame_info(A, T, QStringLiteral("LA2"))) },
            { T, A } },
        FrameCase { "ANewTopDocumentDropsEveryOtherFrame",
            { frame_attached(top_session, B, A),
                frame_navigated(top_session, frame_info(T, {}, QStringLiteral("L1"))) },
            { T } }),
    [](const auto &info) { return info.param.name; });

// The commit comes ahead of the context events because a new document drops the contexts its frame
// had, as the last step shows. Contexts 7, 8 and 9 then differ only in their world: the main one,
// the tracker's utility one and a foreign one.
TEST(FrameTracker, TheSessionThatCommitsADocumentOwnsItsFrameAndItsContexts)
{
    FrameTracker tracker(utility_world);
    seed(tracker);
    tracker.set_session(A, child_session);
    tracker.on_event(frame_navigated(child_session, frame_info(A, T, QStringLiteral("LA2"))));
    tracker.on_event(test::context_created(child_session, 7, A));
    tracker.on_event(test::context_created(child_session, 8, A, utility_world));
    tracker.on_event(test::context_created(child_session, 9, A, QStringLiteral("some extension's world")));
    tracker.on_event(test::context_created(top_session, 3, T));
    const cdp::FrameRecord *frame = tracker.frame(A);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->session, child_session);
    // The frame holds keys, not contexts, so each key is looked up before the result is used.
    ASSERT_TRUE(tracker.context(frame->main_context));
    EXPECT_EQ(tracker.context(frame->main_context)->id, 7);
    EXPECT_EQ(tracker.context(frame->main_context)->session, child_session);
    ASSERT_TRUE(tracker.context(frame->utility_context));
    EXPECT_TRUE(tracker.context(frame->utility_context)->is_utility_world);
    // A context of a world with another name is not recorded at all, so it cannot be taken for the
    // frame's main context.
    EXPECT_FALSE(tracker.context(FrameTracker::context_key(child_session, 9)));

    tracker.on_event(test::protocol_event(child_session, QStringLiteral("Runtime.executionContextDestroyed"),
        { { QStringLiteral("executionContextId"), 7 } }));
    // Looked up afresh, as the record must be read after the event; only the key of context 7 is
    // emptied and the utility one stays.
    EXPECT_TRUE(tracker.frame(A)->main_context.isEmpty());
    EXPECT_FALSE(tracker.frame(A)->utility_context.isEmpty());
    // Cleared contexts of one session leave the other session's alone.
    tracker.on_event(test::protocol_event(child_session, QStringLiteral("Runtime.executionContextsCleared")));
    EXPECT_TRUE(tracker.frame(A)->utility_context.isEmpty());
    EXPECT_FALSE(tracker.frame(T)->main_context.isEmpty());
    // A new document's contexts come with it; the old ones went with the old document.
    tracker.on_event(test::context_created(top_session, 4, A));
    // Context 4 was reported before this commit and so belongs to the old document: both the
    // frame's key and the context's own record must be gone.
    tracker.on_event(frame_navigated(top_session, frame_info(A, T, QStringLiteral("LA3"))));
    EXPECT_TRUE(tracker.frame(A)->main_context.isEmpty());
    EXPECT_FALSE(tracker.context(FrameTracker::context_key(top_session, 4)));
}

TEST(FrameTracker, EveryCommittedDocumentGetsALargerIdThanAllBeforeIt)
{
    FrameTracker tracker(utility_world);
    seed(tracker);
    EXPECT_EQ(tracker.frame(T)->committed, 0u); // the tree names no commit we saw
    tracker.on_event(frame_navigated(top_session, frame_info(T, {}, QStringLiteral("L1"))));
    // Kept as a value because the next top commit overwrites the field.
    const quint64 first_top = tracker.frame(T)->committed;
    tracker.on_event(frame_attached(top_session, A, T));
    tracker.on_event(frame_navigated(child_session, frame_info(A, T, QStringLiteral("LA"))));
    // Has to be copied now: the second top commit drops A together with its record.
    const quint64 frame_document = tracker.frame(A)->committed;
    tracker.on_event(frame_navigated(top_session, frame_info(T, {}, QStringLiteral("L2"))));
    EXPECT_GT(first_top, 0u);
    EXPECT_GT(frame_document, first_top);
    EXPECT_GT(tracker.frame(T)->committed, frame_document);
    // The commit was the last event to be numbered, so the tracker's current number equals it.
    EXPECT_EQ(tracker.sequence(), tracker.frame(T)->committed);

    // A move within the document keeps the document and settles the move.
    const quint64 document = tracker.frame(T)->committed;
    tracker.on_event(test::protocol_event(top_session, QStringLiteral("Page.navigatedWithinDocument"),
        { { QStringLiteral("frameId"), T }, { QStringLiteral("url"), QStringLiteral("http://127.0.0.1/p#b") } }));
    EXPECT_EQ(tracker.frame(T)->committed, document);
    EXPECT_EQ(tracker.frame(T)->url, QStringLiteral("http://127.0.0.1/p#b"));
    // The move takes a newer number than the commit, so a wait for this frame sees it as finished
    // although no new document came.
    EXPECT_GT(tracker.frame(T)->settled_navigation, document);
}

TEST(FrameTracker, LifecycleAndRequestedNavigationsOfTheCurrentDocument)
{
    FrameTracker tracker(utility_world);
    seed(tracker);
    tracker.on_event(frame_navigated(top_session, frame_info(T, {}, QStringLiteral("L1"))));
    tracker.on_event(test::lifecycle(top_session, T, QStringLiteral("L0"), QStringLiteral("load")));
    tracker.on_event(test::lifecycle(top_session, T, QStringLiteral("L1"), QStringLiteral("DOMContentLoaded")));
    // The "load" event names the earlier loader L0 and is ignored, since T already shows L1;
    // otherwise the new document would seem loaded too early.
    EXPECT_EQ(tracker.frame(T)->lifecycle, std::set<QString> { QStringLiteral("DOMContentLoaded") });

    // Sends one request and returns the frame's number afterwards, so an ignored request shows as
    // an unchanged value.
    const auto requested = [&](const char *disposition) {
        tracker.on_event(test::protocol_event(top_session, QStringLiteral("Page.frameRequestedNavigation"),
            { { QStringLiteral("frameId"), T }, { QStringLiteral("disposition"), QLatin1String(disposition) } }));
        return tracker.frame(T)->requested_navigation;
    };
    EXPECT_EQ(requested("newWindow"), 0u);
    const quint64 asked = requested("currentTab");
    // A requested number above the settled one is what marks a navigation as under way.
    EXPECT_GT(asked, tracker.frame(T)->settled_navigation);
    tracker.on_event(test::protocol_event(
        top_session, QStringLiteral("Page.frameStoppedLoading"), { { QStringLiteral("frameId"), T } }));
    // Stopping settles the request even without a new document; the settled number now exceeds the
    // requested one.
    EXPECT_GT(tracker.frame(T)->settled_navigation, asked);
    tracker.on_event(frame_navigated(top_session, frame_info(T, {}, QStringLiteral("L2"))));
    // The DOMContentLoaded noted for L1 must not carry over to L2.
    EXPECT_TRUE(tracker.frame(T)->lifecycle.empty());
}

// Events that arrive early are held back and applied once the tree is known. B's parent A is
// unknown until then, so B can join only after seeding, while D is committed and removed again and
// must not appear.
TEST(FrameTracker, EventsBeforeTheFrameTreeWaitForItAndYieldToIt)
{
    FrameTracker tracker(utility_world);
    const QString D = QStringLiteral("D");
    tracker.on_event(frame_navigated(top_session, frame_info(T, {}, QStringLiteral("L-old"))));
    tracker.on_event(frame_navigated(child_session, frame_info(B, A, QStringLiteral("LB"))));
    tracker.on_event(frame_navigated(top_session, frame_info(D, A, QStringLiteral("LD"))));
    tracker.on_event(frame_detached(top_session, D, QStringLiteral("remove")));
    EXPECT_TRUE(tracker.frames().empty());
    // Taken before seeding, so the last check shows that the seeding itself counts as a change.
    const quint64 revision = tracker.revision();
    seed(tracker);
    EXPECT_EQ(frame_ids(tracker), (std::set<QString> { T, A, B }));
    EXPECT_EQ(tracker.frame(B)->session, child_session);
    // The tree is newer than the held commit of "L-old". Applying that commit on top would bring
    // back the old loader, give T a committed number and drop A.
    EXPECT_EQ(tracker.frame(T)->loader_id, QStringLiteral("L0"));
    EXPECT_EQ(tracker.frame(T)->committed, 0u);
    EXPECT_EQ(tracker.main_frame_id(), T);
    EXPECT_GT(tracker.revision(), revision);
}

} // namespace
