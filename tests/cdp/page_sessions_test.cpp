#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "automation/automation_error.h"
#include "cdp/cdp_errors.h"
#include "cdp/engine_texts.h"
#include "cdp/page_sessions.h"
#include "protocol_events.h"
#include "scripted_transport.h"

using namespace tavelin;
using cdp::Deadline;
using cdp::ProtocolEvent;

namespace {

const QString top_session = QStringLiteral("S0");
const QString child_session = QStringLiteral("S1");

QString method_of(const QJsonObject &command)
{
    return command.value(QStringLiteral("method")).toString();
}

// A tab whose top session answers the set-up: a top frame T with a child frame A, and one world per frame.
class PageSessionsTest : public ::testing::Test
{
protected:
    PageSessionsTest()
    {
        connection.add_listener([this](const ProtocolEvent &event) {
            tracker.on_event(event);
            sessions.on_event(event);
        });
        transport.on_command = [this](const QJsonObject &command) { answer(command); };
    }

    void answer(const QJsonObject &command)
    {
        const int id = command.value(QStringLiteral("id")).toInt();
        const QString method = method_of(command);
        if (method == QLatin1String("Page.getFrameTree"))
            transport.reply(id,
                { { QStringLiteral("frameTree"),
                    test::frame_tree(test::frame_info(QStringLiteral("T"), {}, QStringLiteral("L0")),
                        { test::frame_tree(
                            test::frame_info(QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("LA"))) }) } });
        else if (method == QLatin1String("Page.createIsolatedWorld"))
            transport.reply(id, { { QStringLiteral("executionContextId"), ++worlds } });
        else if (refusal.isEmpty() || method != QLatin1String("Page.enable"))
            transport.reply(id);
        else
            transport.push({ { QStringLiteral("id"), id }, { QStringLiteral("error"), refusal } });
    }

    // Every event sent so far has been handled: the browser answers in order.
    void flush() { connection.call(top_session, QStringLiteral("Runtime.getIsolateId")); }

    std::vector<QString> methods_sent_to(const QString &session) const
    {
        std::vector<QString> methods;
        for (const QJsonObject &command : transport.sent) {
            if (command.value(QStringLiteral("sessionId")).toString() == session)
                methods.push_back(method_of(command));
        }
        return methods;
    }

    void attach(const QString &type, bool waiting)
    {
        transport.event(QStringLiteral("Target.attachedToTarget"),
            { { QStringLiteral("sessionId"), child_session }, { QStringLiteral("waitingForDebugger"), waiting },
                { QStringLiteral("targetInfo"),
                    QJsonObject {
                        { QStringLiteral("type"), type }, { QStringLiteral("targetId"), QStringLiteral("A") } } } },
            top_session);
        flush();
    }

    test::ScriptedTransport transport;
    cdp::Connection connection { transport };
    cdp::FrameTracker tracker { QStringLiteral("utility") };
    cdp::PageSessions sessions { connection, tracker, top_session };
    QJsonObject refusal;
    int worlds = 0;
};

TEST_F(PageSessionsTest, SetUpSeedsTheFramesAndGivesEachAUtilityWorld)
{
    sessions.initialize();
    ASSERT_TRUE(tracker.seeded());
    for (const char *id : { "T", "A" }) {
        const cdp::FrameRecord *frame = tracker.frame(QLatin1String(id));
        ASSERT_TRUE(frame) << id;
        const cdp::ExecutionContextRecord *world = tracker.context(frame->utility_context);
        ASSERT_TRUE(world) << id;
        EXPECT_TRUE(world->is_utility_world);
        EXPECT_EQ(world->session, top_session);
    }
    EXPECT_NE(tracker.frame(QStringLiteral("T"))->utility_context, tracker.frame(QStringLiteral("A"))->utility_context);
    const std::vector<QString> sent = methods_sent_to(top_session);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), QStringLiteral("Page.enable"));
    // The tab waits for the debugger until everything else is set.
    EXPECT_EQ(sent.back(), QStringLiteral("Runtime.runIfWaitingForDebugger"));
    EXPECT_EQ(std::count(sent.begin(), sent.end(), QStringLiteral("Page.createIsolatedWorld")), 2);
}

TEST_F(PageSessionsTest, ARefusedSetUpIsAnAutomationErrorThatNamesAPolicyItSuspects)
{
    refusal = { { QStringLiteral("code"), -32000 },
        { QStringLiteral("message"), QStringLiteral("Not allowed by policy") } };
    try {
        sessions.initialize();
        FAIL() << "the refusal was not reported";
    } catch (const automation::AutomationError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("DeveloperToolsAvailability")));
    }
}

struct AttachCase
{
    const char *name;
    QString type;
    bool waiting;
    bool owned;
    std::vector<QString> sent;

    friend void PrintTo(const AttachCase &c, std::ostream *os) { *os << c.name; }
};

class ChildAttachTest : public PageSessionsTest, public ::testing::WithParamInterface<AttachCase>
{
};

TEST_P(ChildAttachTest, AFrameSessionIsSetUpAndEveryWaitingTargetResumes)
{
    sessions.initialize();
    attach(GetParam().type, GetParam().waiting);
    EXPECT_EQ(sessions.owns(child_session), GetParam().owned);
    EXPECT_EQ(methods_sent_to(child_session), GetParam().sent);
    EXPECT_EQ(tracker.frame(QStringLiteral("A"))->session, GetParam().owned ? child_session : top_session);
}

const std::vector<QString> frame_set_up
    = { QStringLiteral("Page.enable"), QStringLiteral("Page.setLifecycleEventsEnabled"),
          QStringLiteral("Runtime.enable"), QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
          QStringLiteral("Target.setAutoAttach"), QStringLiteral("Emulation.setFocusEmulationEnabled") };

std::vector<QString> then_resumed(std::vector<QString> methods)
{
    methods.push_back(QStringLiteral("Runtime.runIfWaitingForDebugger"));
    return methods;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildAttachTest,
    ::testing::Values(AttachCase { "WaitingFrame", QStringLiteral("iframe"), true, true, then_resumed(frame_set_up) },
        AttachCase { "RunningFrame", QStringLiteral("iframe"), false, true, frame_set_up },
        AttachCase { "WaitingWorker", QStringLiteral("worker"), true, false, then_resumed({}) },
        AttachCase { "RunningWorker", QStringLiteral("worker"), false, false, {} }),
    [](const auto &info) { return info.param.name; });

TEST_F(PageSessionsTest, TheBrowsersOwnAttachIsNotAChildOfThePage)
{
    sessions.initialize();
    transport.event(QStringLiteral("Target.attachedToTarget"),
        { { QStringLiteral("sessionId"), child_session }, { QStringLiteral("waitingForDebugger"), true },
            { QStringLiteral("targetInfo"), QJsonObject { { QStringLiteral("type"), QStringLiteral("iframe") } } } });
    transport.event(QStringLiteral("Target.detachedFromTarget"), { { QStringLiteral("sessionId"), top_session } });
    flush();
    EXPECT_FALSE(sessions.owns(child_session));
    EXPECT_TRUE(sessions.owns(top_session));
    EXPECT_TRUE(methods_sent_to(child_session).empty());
}

TEST_F(PageSessionsTest, AFrameSessionDetachingFailsTheCallWaitingOnItAtOnce)
{
    sessions.initialize();
    attach(QStringLiteral("iframe"), false);
    transport.event(QStringLiteral("Runtime.executionContextCreated"),
        test::context_created(child_session, 4, QStringLiteral("A")).params, child_session);
    flush();
    const QString context = tracker.frame(QStringLiteral("A"))->main_context;
    ASSERT_TRUE(tracker.context(context));

    transport.on_command = [this](const QJsonObject &) {
        transport.event(QStringLiteral("Target.detachedFromTarget"), { { QStringLiteral("sessionId"), child_session } },
            top_session);
    };
    try {
        connection.call(child_session, QStringLiteral("Runtime.evaluate"), {}, Deadline::after_ms(10000));
        FAIL() << "the call outlived its session";
    } catch (const cdp::OperationFailure &failure) {
        EXPECT_EQ(failure.text(), cdp::engine_text::page_closed);
    }
    EXPECT_FALSE(sessions.owns(child_session));
    EXPECT_TRUE(connection.session_failed(child_session));
    EXPECT_FALSE(tracker.context(context));
    EXPECT_TRUE(tracker.frame(QStringLiteral("A"))); // the frame itself goes with its parent's events
}

} // namespace
