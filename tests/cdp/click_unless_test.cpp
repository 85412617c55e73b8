#include <optional>
#include <ostream>
#include <string>

#include "browser_fixture.h"

using namespace tavelin;
using automation::ClickOutcome;
using automation::ElementCondition;
using automation::ElementQuery;

namespace {

// The button "다음" may come; the link "목록" shown while neither "#busy" nor a text "처리 중" is
// means it will not.
const ElementCondition list_is_back { ElementQuery::role(QStringLiteral("link"), QStringLiteral("목록")),
    { ElementQuery::css(QStringLiteral("#busy")), ElementQuery::text(QStringLiteral("처리 중")) } };

const char *page_script = R"(<script>
window.clicks = 0;
function later(ms, html) { setTimeout(() => document.body.insertAdjacentHTML('beforeend', html), ms); }
const button = "<button onclick='window.clicks++'>다음</button>";
const list = "<a href='#list'>목록</a>";
</script>)";

struct UnlessCase
{
    const char *name;
    const char *script; // what the page shows when
    std::optional<ClickOutcome> outcome; // none: the limit runs out
    int clicks;
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const UnlessCase &c, std::ostream *os) { *os << c.name; }
};

class ClickUnlessTest : public test::BrowserTest, public ::testing::WithParamInterface<UnlessCase>
{
};

TEST_P(ClickUnlessTest, EndsAsTheFirstOfTargetConditionAndLimitSays)
{
    const UnlessCase &c = GetParam();
    open("/unless.html", std::string("<html><body>") + page_script + "<script>" + c.script + "</script></body></html>");
    const automation::ElementReference next = page->role(QStringLiteral("button"), QStringLiteral("다음"));

    std::optional<ClickOutcome> outcome;
    const Failure failure = failure_of([&] { outcome = next.click_unless(list_is_back, c.outcome ? 3000 : 1000); });

    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(failure.timeout, !c.outcome) << failure.message.toStdString();
    if (!c.outcome) {
        EXPECT_EQ(failure.facts.limit_ms, 1000);
        EXPECT_EQ(failure.facts.target, QStringLiteral("버튼 \"다음\""));
        EXPECT_EQ(failure.facts.last_reason, automation::FailureFacts::Reason::NotFound)
            << failure.message.toStdString();
    }
    EXPECT_EQ(eval(QStringLiteral("window.clicks")).toInt(), c.clicks);
}

// The target that comes late in the not-needed cases would have been clicked, had the wait gone on.
INSTANTIATE_TEST_SUITE_P(Cases, ClickUnlessTest,
    ::testing::Values(UnlessCase { "TargetFirst", "later(200, button); later(900, list);", ClickOutcome::Clicked, 1 },
        UnlessCase { "ConditionFirst", "later(200, list); later(1500, button);", ClickOutcome::NotNeeded, 0 },
        UnlessCase { "Neither", "", std::nullopt, 0 },
        UnlessCase { "ConditionWhileBusy", "later(0, list + '<p>처리 중...</p>'); later(600, button);",
            ClickOutcome::Clicked, 1 },
        UnlessCase { "ConditionWhileBusyById", "later(0, list + '<div id=busy>저장</div>'); later(600, button);",
            ClickOutcome::Clicked, 1 },
        UnlessCase { "ConditionHidden", "later(0, '<div hidden>' + list + '</div>'); later(600, button);",
            ClickOutcome::Clicked, 1 },
        UnlessCase { "BusySignHidden",
            "later(0, list + '<p style=\"display:none\">처리 중</p><div id=busy hidden></div>');"
            "later(1500, button);",
            ClickOutcome::NotNeeded, 0 },
        UnlessCase { "ConditionAfterBusyEnds",
            "later(0, list + '<p id=wait>처리 중...</p>'); setTimeout(() => wait.remove(), 300);"
            "later(1500, button);",
            ClickOutcome::NotNeeded, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ClickUnlessTest, ReadsTheConditionInTheTargetsFrameOnly)
{
    // The top document shows the link at once, the frame never does.
    server.add_page(
        "/work.html", std::string("<html><body>") + page_script + "<script>later(600, button);</script></body></html>");
    open("/index.html",
        "<html><body><a href='#top'>목록</a><iframe name='work' src='/work.html'></iframe></body></html>");
    const automation::FrameReference work = page->frame(QStringLiteral("iframe[name=\"work\"]"));
    EXPECT_EQ(work.role(QStringLiteral("button"), QStringLiteral("다음")).click_unless(list_is_back, 3000),
        ClickOutcome::Clicked);
    EXPECT_EQ(eval(QStringLiteral("frames['work'].clicks")).toInt(), 1);

    // And the other way round: a link inside a child frame does not count for the top document.
    open("/top.html",
        std::string("<html><body>") + page_script
            + "<iframe srcdoc=\"<a href='#'>목록</a>\"></iframe><script>later(600, button);</script></body></html>");
    EXPECT_EQ(page->role(QStringLiteral("button"), QStringLiteral("다음")).click_unless(list_is_back, 3000),
        ClickOutcome::Clicked);
}

} // namespace
