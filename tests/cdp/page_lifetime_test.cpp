#include <gtest/gtest.h>

#include "cdp/page_lifetime.h"
#include "protocol_events.h"
#include "scripted_transport.h"

using namespace tavelin;

namespace {

const QString target = QStringLiteral("target");
const QString top_session = QStringLiteral("S0");
const QString frame_session = QStringLiteral("S1");

struct LossCase
{
    const char *name;
    cdp::ProtocolEvent event;
    bool closed;
    bool crashed;
    QString failed_session; // empty: none

    friend void PrintTo(const LossCase &c, std::ostream *os) { *os << c.name; }
};

class PageLifetimeTest : public ::testing::TestWithParam<LossCase>
{
};

TEST_P(PageLifetimeTest, OnlyTheLossOfThePagesOwnTargetEndsIt)
{
    test::ScriptedTransport transport;
    cdp::Connection connection(transport);
    cdp::PageLifetime lifetime(connection, target, top_session);
    lifetime.on_event(GetParam().event);
    EXPECT_EQ(lifetime.closed(), GetParam().closed);
    EXPECT_EQ(lifetime.crashed(), GetParam().crashed);
    for (const QString &session : { top_session, frame_session })
        EXPECT_EQ(connection.session_failed(session), session == GetParam().failed_session) << session.toStdString();
}

cdp::ProtocolEvent browser_detach(const QString &session)
{
    return test::protocol_event(
        {}, QStringLiteral("Target.detachedFromTarget"), { { QStringLiteral("sessionId"), session } });
}

cdp::ProtocolEvent browser_crash(const QString &target_id)
{
    return test::protocol_event(
        {}, QStringLiteral("Target.targetCrashed"), { { QStringLiteral("targetId"), target_id } });
}

INSTANTIATE_TEST_SUITE_P(Cases, PageLifetimeTest,
    ::testing::Values(LossCase { "TheTopSessionDetached", browser_detach(top_session), true, false, top_session },
        LossCase { "AnotherPagesSessionDetached", browser_detach(QStringLiteral("other")), false, false, {} },
        LossCase { "ItsTargetCrashed", browser_crash(target), true, true, top_session },
        LossCase { "AnotherTargetCrashed", browser_crash(QStringLiteral("other")), false, false, {} },
        LossCase { "TheTopRendererCrashed",
            test::protocol_event(top_session, QStringLiteral("Inspector.targetCrashed")), true, true, top_session },
        LossCase { "AFramesRendererCrashed",
            test::protocol_event(frame_session, QStringLiteral("Inspector.targetCrashed")), false, false,
            frame_session },
        LossCase { "TheTopSessionWasTakenAway",
            test::protocol_event(top_session, QStringLiteral("Inspector.detached"),
                { { QStringLiteral("reason"), QStringLiteral("replaced_with_devtools") } }),
            true, false, top_session },
        LossCase { "AFramesSessionWasTakenAway",
            test::protocol_event(frame_session, QStringLiteral("Inspector.detached"),
                { { QStringLiteral("reason"), QStringLiteral("target_closed") } }),
            false, false, frame_session },
        LossCase { "AFramesSessionDetachedOnItsParent",
            test::protocol_event(top_session, QStringLiteral("Target.detachedFromTarget"),
                { { QStringLiteral("sessionId"), frame_session } }),
            false, false, {} }),
    [](const auto &info) { return info.param.name; });

TEST(PageLifetime, TheFirstReasonSticksAndACrashAfterAClosePageIsStillACrash)
{
    test::ScriptedTransport transport;
    cdp::Connection connection(transport);
    cdp::PageLifetime lifetime(connection, target, top_session);
    lifetime.mark_closed(QStringLiteral("first"));
    lifetime.on_event(browser_crash(target));
    EXPECT_EQ(lifetime.closed_reason(), QStringLiteral("first"));
    EXPECT_TRUE(lifetime.crashed());
}

} // namespace
