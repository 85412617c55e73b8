/*
 * Checks that a query sees changes made to the page between two calls. A case sets a body, counts
 * the matches, makes a call fail, changes one property by script and counts again; the two counts
 * differ, so an answer kept from the first call would show up.
 */
#include <gtest/gtest.h>

#include "selector_browser.h"

using tavelin::automation::AutomationError;
using tavelin::automation::ElementQuery;
using tavelin::automation::FramePath;

namespace {

// Roles, names, hidden flags and texts are read once per call: the next call, also after one that
// failed, reads the page as it is then.
TEST(SelectorCalls, EachCallReadsThePageAsItIsThen)
{
    if (!tavelin::test::SelectorBrowser::available())
        GTEST_SKIP() << "chromium is not installed";
    tavelin::test::SelectorBrowser browser;
    browser.open(QStringLiteral("matching.html"));
    struct Case
    {
        const char *what;
        QString html;
        ElementQuery query;
        QString change;
        int before;
        int after;
    };
    // The cases move in both directions: "role" and "hidden" lose their match (1 to 0), "name" and
    // "text" gain one (0 to 1).
    const Case cases[] = {
        { "role", QStringLiteral("<div id=\"x\" role=\"button\">가</div>"),
            ElementQuery::role(QStringLiteral("button")), QStringLiteral("x.setAttribute('role', 'link')"), 1, 0 },
        { "name", QStringLiteral("<button id=\"x\" aria-label=\"옛 이름\">가</button>"),
            ElementQuery::role(QStringLiteral("button"), QStringLiteral("새 이름"), true),
            QStringLiteral("x.setAttribute('aria-label', '새 이름')"), 0, 1 },
        { "hidden", QStringLiteral("<button id=\"x\">가</button>"), ElementQuery::role(QStringLiteral("button")),
            QStringLiteral("x.style.display = 'none'"), 1, 0 },
        { "text", QStringLiteral("<span id=\"x\">이전 글</span>"), ElementQuery::text(QStringLiteral("바뀐 글")),
            QStringLiteral("x.textContent = '바뀐 글'"), 0, 1 },
    };
    // No match is a plain count of 0 here, not a failure, so both sides of a change can be
    // compared.
    const auto count
        = [&](const ElementQuery &query) { return browser.page().query_summary(FramePath {}, query, 3000).count; };
    for (const Case &c : cases) {
        browser.set_body(c.html);
        EXPECT_EQ(count(c.query), c.before) << c.what;
        // The unclosed "a[" makes a call fail between the two counts, so the second one also
        // follows a failed call.
        EXPECT_THROW(count(ElementQuery::css(QStringLiteral("a["))), AutomationError) << c.what;
        // The braces give x block scope: the cases share one document, and a second top-level
        // const x would be a redeclaration error.
        browser.evaluate(QStringLiteral("{ const x = document.getElementById('x'); %1; }").arg(c.change));
        EXPECT_EQ(count(c.query), c.after) << c.what;
    }
}

} // namespace
