#include <functional>

#include <gtest/gtest.h>

#include "selector_browser.h"

using tavelin::automation::AutomationError;
using tavelin::automation::AutomationTimeout;
using tavelin::automation::ElementQuery;
using tavelin::automation::FailureFacts;
using tavelin::automation::FramePath;

namespace {

class SelectorActionability : public ::testing::Test
{
protected:
    // A skip in SetUp also keeps the test body from running, so `browser` may stay null here
    // without the tests having to check it.
    void SetUp() override
    {
        if (!tavelin::test::SelectorBrowser::available())
            GTEST_SKIP() << "chromium is not installed";
        browser = std::make_unique<tavelin::test::SelectorBrowser>();
        browser->open(QStringLiteral("states.html"));
    }

    tavelin::cdp::CdpPage &page() { return browser->page(); }
    static ElementQuery css(const char *selector) { return ElementQuery::css(QString::fromUtf8(selector)); }

    // The facts of the time-out a call ended in; fails the test on any other outcome.
    static FailureFacts timeout_facts(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const AutomationTimeout &timeout) {
            return timeout.facts();
        } catch (const AutomationError &error) {
            ADD_FAILURE() << "general failure instead of a time-out: " << error.message().toStdString();
            return {};
        }
        ADD_FAILURE() << "the call did not time out";
        return {};
    }

    // The facts of the general failure a call ended in; fails the test on a time-out or success.
    static FailureFacts failure_facts(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const AutomationTimeout &timeout) {
            ADD_FAILURE() << "time-out instead of a general failure: " << timeout.message().toStdString();
            return {};
        } catch (const AutomationError &error) {
            return error.facts();
        }
        ADD_FAILURE() << "the call did not fail";
        return {};
    }

    // Reads the counter of the fixture page. It keeps growing within a test, so later checks
    // compare with the running total.
    int page_clicks() { return browser->evaluate(QStringLiteral("window.clicks")).toInt(); }

    std::unique_ptr<tavelin::test::SelectorBrowser> browser;
};

TEST_F(SelectorActionability, DisabledControlsWaitAlsoThroughRetargeting)
{
    // An enabled control first: the page script is installed and the page renders animation frames before the
    // short limits below start, so under load they still end on the state, not on a first slow frame.
    // The nearest explicit value decides, and it means nothing to a role that does not support it.
    page().click(FramePath {}, css("#aria-reenabled"), 5000);
    EXPECT_EQ(page_clicks(), 1);

    struct Case
    {
        const char *what;
        std::function<void()> call;
    };
    const Case cases[] = {
        { "span inside a disabled button", [&] { page().click(FramePath {}, css("#off-label"), 1500); } },
        { "button inside an aria-disabled group", [&] { page().click(FramePath {}, css("#aria-off"), 1500); } },
        { "button inside a plain aria-disabled box", [&] { page().click(FramePath {}, css("#aria-div-off"), 1500); } },
        { "input inside a disabled fieldset",
            [&] { page().fill(FramePath {}, css("#fieldset-input"), QStringLiteral("x"), 1500); } },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(timeout_facts(c.call).last_reason, FailureFacts::Reason::Disabled) << c.what;
    }
    EXPECT_EQ(page_clicks(), 1);

    page().click(FramePath {}, css("#aria-div-on"), 3000);
    EXPECT_EQ(page_clicks(), 2);

    // The first legend of a disabled fieldset stays enabled.
    page().fill(FramePath {}, css("#legend-input"), QStringLiteral("범례 안"), 3000);
    EXPECT_EQ(page().read_input_value(FramePath {}, css("#legend-input"), 3000), QStringLiteral("범례 안"));
}

TEST_F(SelectorActionability, CoveredElementNamesItsCoverAndIsNeverClicked)
{
    QString message;
    try {
        page().click(FramePath {}, css("#covered"), 1500);
        ADD_FAILURE() << "the covered element was clicked";
    } catch (const AutomationTimeout &timeout) {
        EXPECT_EQ(timeout.facts().last_reason, FailureFacts::Reason::Covered);
        message = timeout.message();
    }
    // The call log names the cover and the part of it that took the point.
    EXPECT_TRUE(message.contains(QStringLiteral("<div id=\"cover\">…</div> 안의 <span id=\"cover-text\">덮개</span>")))
        << message.toStdString();
    EXPECT_EQ(page_clicks(), 0);
}

TEST_F(SelectorActionability, MovingElementIsNotStable)
{
    // Under load a page's first resolution can take a while; the time-out must come of the stability check.
    page().wait_for_element(FramePath {}, css("#mover"), 10000);
    EXPECT_EQ(timeout_facts([&] { page().click(FramePath {}, css("#mover"), 2000); }).last_reason,
        FailureFacts::Reason::NotStable);
    EXPECT_EQ(page_clicks(), 0);
}

TEST_F(SelectorActionability, VisibilityFollowsTheBoxNotTheOpacityOrViewport)
{
    for (const char *visible : { "#v-opacity", "#v-far", "#v-contents" })
        EXPECT_NO_THROW(page().wait_for_element(FramePath {}, css(visible), 3000)) << visible;
    for (const char *hidden : { "#v-zero", "#v-empty", "#v-vis", "#v-none", "#v-contents-empty" }) {
        EXPECT_EQ(timeout_facts([&] { page().wait_for_element(FramePath {}, css(hidden), 500); }).kind,
            FailureFacts::Kind::Timeout)
            << hidden;
    }
}

TEST_F(SelectorActionability, FillRetargetsFromTheLabelAndRefusesWhatCannotBeTyped)
{
    page().fill(FramePath {}, css("#host-label"), QStringLiteral("새 호스트"), 3000);
    EXPECT_EQ(page().read_input_value(FramePath {}, css("#host-input"), 3000), QStringLiteral("새 호스트"));
    EXPECT_EQ(page().read_input_value(FramePath {}, css("#host-label"), 3000), QStringLiteral("새 호스트"));

    page().fill(FramePath {}, css("#date"), QStringLiteral(" 2024-05-06 "), 3000);
    EXPECT_EQ(page().read_input_value(FramePath {}, css("#date"), 3000), QStringLiteral("2024-05-06"));

    struct Case
    {
        const char *selector;
        const char *value;
        const char *code;
    };
    const Case cases[] = {
        { "#file", "a.txt", "unfillable-type" },
        { "#number", "열둘", "number-expected" },
        { "#date", "내일", "malformed-value" },
        { "#plain", "x", "not-editable" },
    };
    for (const Case &c : cases) {
        const FailureFacts facts
            = failure_facts([&] { page().fill(FramePath {}, css(c.selector), QString::fromUtf8(c.value), 5000); });
        EXPECT_EQ(facts.kind, FailureFacts::Kind::NotFillable) << c.selector;
        EXPECT_EQ(facts.code, QString::fromUtf8(c.code)) << c.selector;
    }
}

TEST_F(SelectorActionability, CheckReadsTheStateThroughLabelsAndRoles)
{
    page().check(FramePath {}, css("#aria-check"), 3000);
    EXPECT_EQ(page_clicks(), 0) << "an element that is already checked is not clicked";

    page().check(FramePath {}, ElementQuery::text(QStringLiteral("약관 동의")), 3000);
    EXPECT_TRUE(browser->evaluate(QStringLiteral("document.getElementById('agree').checked")).toBool());
    const int clicks = page_clicks();
    page().check(FramePath {}, css("#agree-label"), 3000);
    EXPECT_EQ(page_clicks(), clicks);

    EXPECT_EQ(
        failure_facts([&] { page().check(FramePath {}, css("#plain"), 3000); }).kind, FailureFacts::Kind::NotCheckable);
    EXPECT_EQ(failure_facts([&] { page().read_input_value(FramePath {}, css("#plain"), 3000); }).kind,
        FailureFacts::Kind::NotReadable);
}

} // namespace
