#include <chrono>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "automation/automation_error.h"
#include "automation/page.h"
#include "cdp/cdp_page.h"
#include "protocol_events.h"
#include "scripted_transport.h"

using namespace tavelin;
using namespace std::chrono_literals;
using Kind = automation::FailureFacts::Kind;

namespace {

const QString top_session = QStringLiteral("S0");
const QString top_frame = QStringLiteral("T");
const QString url = QStringLiteral("http://127.0.0.1:1/next");

// A page on a stand-in browser: the tab's set-up is answered, and Page.navigate goes to `on_navigate`
// with its command id. Events reach the page as the browser hands them over.
class ScriptedPageTest : public ::testing::Test
{
public:
    ScriptedPageTest()
    {
        connection.add_listener([this](const cdp::ProtocolEvent &event) { page.handle_event(event); });
        transport.on_command = [this](const QJsonObject &command) {
            const int id = command.value(QStringLiteral("id")).toInt();
            const QString method = command.value(QStringLiteral("method")).toString();
            if (method == QLatin1String("Page.getFrameTree"))
                transport.reply(id,
                    { { QStringLiteral("frameTree"),
                        test::frame_tree(test::frame_info(top_frame, {}, QStringLiteral("L0"))) } });
            else if (method == QLatin1String("Page.navigate") && on_navigate)
                on_navigate(id);
            else
                transport.reply(id);
        };
        page.initialize();
        commit(QStringLiteral("L0"));
        flush();
    }

    // Every event sent so far has reached the page: the browser answers in order.
    void flush() { connection.call(top_session, QStringLiteral("Runtime.getIsolateId")); }

    void event(const QString &method, const QJsonObject &params, const QString &session = top_session)
    {
        transport.event(method, params, session);
    }
    void commit(const QString &loader, const QString &frame = top_frame, const QString &parent = {})
    {
        event(QStringLiteral("Page.frameNavigated"),
            { { QStringLiteral("frame"), test::frame_info(frame, parent, loader, url) } });
    }
    void lifecycle(const QString &loader, const QString &name)
    {
        event(QStringLiteral("Page.lifecycleEvent"), test::lifecycle(top_session, top_frame, loader, name).params);
    }
    void reply(int id, const QJsonObject &result) { transport.reply(id, result); }

    // The navigation's failure, if any.
    std::optional<automation::FailureFacts> navigate(
        automation::LoadState state = automation::LoadState::DomContentLoaded)
    {
        try {
            page.navigate(url, state, 10000);
            return std::nullopt;
        } catch (const automation::AutomationError &error) {
            return error.facts();
        }
    }

    test::ScriptedTransport transport;
    cdp::Connection connection { transport };
    cdp::CdpPage page { connection, QStringLiteral("target"), top_session, QString(), 10000 };
    std::function<void(int id)> on_navigate;
};

struct NavigationCase
{
    const char *name;
    // What the browser does once asked: replies, and sends events.
    std::function<void(ScriptedPageTest &test, int id)> browser;
    std::optional<Kind> failure;
    bool new_document;

    friend void PrintTo(const NavigationCase &c, std::ostream *os) { *os << c.name; }
};

// Every dialog is dismissed, so that a beforeunload keeps the page.
class NavigationTrackerTest : public ScriptedPageTest, public ::testing::WithParamInterface<NavigationCase>
{
public:
    NavigationTrackerTest()
    {
        page.on_dialog([](automation::Dialog &dialog) { dialog.dismiss(); });
    }
};

// Each case ends on the browser's word, none at the limit of 10 s.
TEST_P(NavigationTrackerTest, EndsAsTheBrowserReports)
{
    on_navigate = [this](int id) { GetParam().browser(*this, id); };
    const automation::DocumentId before = page.top_document();
    const auto start = std::chrono::steady_clock::now();
    const std::optional<automation::FailureFacts> failure = navigate();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    ASSERT_EQ(failure.has_value(), GetParam().failure.has_value()) << (failure ? failure->detail.toStdString() : "");
    if (failure) {
        EXPECT_EQ(failure->kind, *GetParam().failure);
    }
    EXPECT_EQ(page.top_document() != before, GetParam().new_document);
    EXPECT_EQ(page.shows_document(before), !GetParam().new_document);
}

const QString loader = QStringLiteral("L1");
const QJsonObject ours { { QStringLiteral("loaderId"), loader } };

INSTANTIATE_TEST_SUITE_P(Cases, NavigationTrackerTest,
    ::testing::Values(NavigationCase { "CommitsAfterTheReply",
                          [](auto &t, int id) {
                              t.reply(id, ours);
                              t.commit(loader);
                              t.lifecycle(loader, QStringLiteral("DOMContentLoaded"));
                          },
                          {}, true },
        NavigationCase { "CommitsBeforeTheReply",
            [](auto &t, int id) {
                t.commit(loader);
                t.reply(id, ours);
                t.lifecycle(loader, QStringLiteral("DOMContentLoaded"));
            },
            {}, true },
        NavigationCase { "AFramesCommitIsNotOurs",
            [](auto &t, int id) {
                t.reply(id, ours);
                t.commit(QStringLiteral("LF"), QStringLiteral("F"), top_frame);
                t.commit(loader);
                t.lifecycle(loader, QStringLiteral("DOMContentLoaded"));
            },
            {}, true },
        NavigationCase { "ReplacedByAnotherDocument",
            [](auto &t, int id) {
                t.reply(id, ours);
                t.commit(QStringLiteral("L2"));
            },
            Kind::NavigationInterrupted, true },
        NavigationCase { "RefusedByTheBrowser",
            [](auto &t, int id) {
                t.reply(id, { { QStringLiteral("errorText"), QStringLiteral("net::ERR_CONNECTION_REFUSED") } });
            },
            Kind::NavigationFailed, false },
        NavigationCase { "ADownloadInstead",
            [](auto &t, int id) {
                t.reply(id, { { QStringLiteral("isDownload"), true } });
            },
            Kind::NavigationFailed, false },
        NavigationCase { "WithinTheDocument",
            [](auto &t, int id) {
                t.reply(id, {});
                t.event(QStringLiteral("Page.navigatedWithinDocument"),
                    { { QStringLiteral("frameId"), top_frame },
                        { QStringLiteral("url"), url + QStringLiteral("#b") } });
            },
            {}, false },
        NavigationCase { "KeptByADismissedBeforeUnload",
            [](auto &t, int id) {
                t.event(QStringLiteral("Page.javascriptDialogOpening"),
                    { { QStringLiteral("type"), QStringLiteral("beforeunload") },
                        { QStringLiteral("frameId"), top_frame } });
                t.reply(id, {});
                t.event(QStringLiteral("Page.javascriptDialogClosed"), {});
            },
            Kind::NavigationCancelled, false },
        NavigationCase { "TheTopSessionDetachesWhileItWaits",
            [](auto &t, int id) {
                t.reply(id, ours);
                t.event(
                    QStringLiteral("Target.detachedFromTarget"), { { QStringLiteral("sessionId"), top_session } }, {});
            },
            Kind::BrowserGone, false },
        NavigationCase { "TheTabCrashesWhileItWaits",
            [](auto &t, int id) {
                t.reply(id, ours);
                t.event(QStringLiteral("Inspector.targetCrashed"), {});
            },
            Kind::BrowserGone, false }),
    [](const auto &info) { return info.param.name; });

TEST_F(ScriptedPageTest, ALoadWaitsForTheNewDocumentsOwnLoad)
{
    // The new document's load comes only after its DOMContentLoaded: a navigation that ended before
    // then took the old document's load for it.
    bool load_sent = false;
    connection.add_listener([&](const cdp::ProtocolEvent &e) {
        if (!load_sent && e.method == QLatin1String("Page.lifecycleEvent")
            && e.params.value(QStringLiteral("name")).toString() == QLatin1String("DOMContentLoaded")) {
            load_sent = true;
            lifecycle(loader, QStringLiteral("load"));
        }
    });
    on_navigate = [this](int id) {
        reply(id, ours);
        commit(loader);
        lifecycle(QStringLiteral("L0"), QStringLiteral("load"));
        lifecycle(loader, QStringLiteral("DOMContentLoaded"));
    };
    EXPECT_FALSE(navigate(automation::LoadState::Load).has_value());
    EXPECT_TRUE(load_sent);
}

TEST_F(ScriptedPageTest, ALostPagesNextCallFailsWithoutReachingTheBrowser)
{
    on_navigate = [this](int id) {
        reply(id, ours);
        event(QStringLiteral("Target.detachedFromTarget"), { { QStringLiteral("sessionId"), top_session } }, {});
    };
    ASSERT_TRUE(navigate());
    const std::size_t sent = transport.sent.size();
    try {
        page.press(QStringLiteral("Enter"), 10000);
        FAIL() << "a call on a lost page went through";
    } catch (const automation::BrowserGone &gone) {
        EXPECT_EQ(gone.cause(), automation::BrowserGone::Cause::BrowserClosed);
    }
    EXPECT_EQ(transport.sent.size(), sent);
}

TEST_F(ScriptedPageTest, AnotherPagesLossLeavesThePageWorking)
{
    event(
        QStringLiteral("Target.detachedFromTarget"), { { QStringLiteral("sessionId"), QStringLiteral("other") } }, {});
    event(QStringLiteral("Target.targetCrashed"), { { QStringLiteral("targetId"), QStringLiteral("other") } }, {});
    on_navigate = [this](int id) {
        reply(id, ours);
        commit(loader);
        lifecycle(loader, QStringLiteral("DOMContentLoaded"));
    };
    EXPECT_FALSE(navigate().has_value());
}

} // namespace
