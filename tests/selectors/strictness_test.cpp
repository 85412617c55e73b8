/*
 * Checks that a query which must name one element fails at once when it names several, and that
 * the message lists the matches. Every test gets its own browser on matching.html, and a helper
 * separates general failures from time-outs and can report how long a call took. The same helper
 * serves the invalid selectors and patterns, which must not be retried until the limit either.
 */
#include <chrono>

#include <QStringList>

#include <gtest/gtest.h>

#include "selector_browser.h"

using tavelin::automation::AutomationError;
using tavelin::automation::AutomationTimeout;
using tavelin::automation::ElementQuery;
using tavelin::automation::FramePath;

namespace {

class SelectorStrictness : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tavelin::test::SelectorBrowser::available())
            GTEST_SKIP() << "chromium is not installed";
        browser = std::make_unique<tavelin::test::SelectorBrowser>();
        browser->open(QStringLiteral("matching.html"));
    }

    // The general failure a call raised, with how long it took; fails the test on a time-out or no failure.
    template <typename Call> QString general_failure(Call call, std::chrono::milliseconds *elapsed = nullptr)
    {
        // A steady clock is used because the wall clock can be set back or forward during the
        // call.
        const auto start = std::chrono::steady_clock::now();
        try {
            // The time-out handler stands before the general one because a time-out is an
            // AutomationError as well. On a time-out or a success `elapsed` keeps the caller's
            // value, and the recorded failure tells the reason.
            call();
        } catch (const AutomationTimeout &timeout) {
            ADD_FAILURE() << "timed out instead of failing at once: " << timeout.message().toStdString();
            return {};
        } catch (const AutomationError &error) {
            if (elapsed)
                *elapsed
                    = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            return error.message();
        }
        ADD_FAILURE() << "the call did not fail";
        return {};
    }

    std::unique_ptr<tavelin::test::SelectorBrowser> browser;
};

TEST_F(SelectorStrictness, AmbiguousActionFailsAtOnceListingTheMatches)
{
    std::chrono::milliseconds elapsed {};
    const QString message = general_failure(
        [&] {
            browser->page().click(
                FramePath {}, ElementQuery::role(QStringLiteral("button"), QStringLiteral("save")), 8000);
        },
        &elapsed);
    // The call may wait 8000 ms, so ending below 3000 shows that it did not retry until the limit.
    // The gap leaves room for a slow first resolution under load.
    EXPECT_LT(elapsed.count(), 3000);
    // The name is matched as a case-insensitive substring, which is why 'save' finds both "Save"
    // and "Save all". The listing follows the order of the document and starts at 1.
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("click: strict mode violation: getByRole('button', { name: 'save' }) resolved to 2 elements:\n"
                       "    1) <button id=\"save\">Save</button>\n"
                       "    2) <button id=\"save-all\">Save all</button>")))
        << message.toStdString();
}

TEST_F(SelectorStrictness, HiddenTextMatchesCountAndTheListStopsAtTen)
{
    // Eight buttons carry the text, five of them hidden: all count for a text query.
    const QString hidden = general_failure(
        [&] { browser->page().input_value(FramePath {}, ElementQuery::text(QStringLiteral("숨김 버튼")), 3000); });
    EXPECT_TRUE(hidden.contains(QStringLiteral("resolved to 8 elements:"))) << hidden.toStdString();
    EXPECT_TRUE(hidden.contains(QStringLiteral("    1) <button id=\"h-none\">숨김 버튼</button>\n")))
        << hidden.toStdString();
    EXPECT_TRUE(hidden.contains(QStringLiteral("    8) <button id=\"h-zero\">크기 없는 숨김 버튼</button>")))
        << hidden.toStdString();

    const QString many = general_failure(
        [&] { browser->page().wait_for(FramePath {}, ElementQuery::role(QStringLiteral("link")), 3000); });
    const QStringList lines = many.split(u'\n');
    ASSERT_GE(lines.size(), 8) << many.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("getByRole('link') resolved to 7 elements:"))) << many.toStdString();
    EXPECT_TRUE(
        lines[7].startsWith(QStringLiteral("    7) <a")) && lines[7].contains(QStringLiteral("id=\"n-link-title\"")))
        << many.toStdString();
    EXPECT_FALSE(many.contains(QStringLiteral("\n    ...\n"))) << many.toStdString();

    const QString longer = general_failure(
        [&] { browser->page().wait_for(FramePath {}, ElementQuery::css(QStringLiteral("section *")), 3000); });
    const QStringList long_lines = longer.split(u'\n');
    // With more than ten matches the list is cut: a heading, ten entries and the "..." line make
    // twelve lines, with entry 10 at index 10 and the dots at index 11.
    ASSERT_GE(long_lines.size(), 12) << longer.toStdString();
    EXPECT_TRUE(long_lines[10].startsWith(QStringLiteral("    10) "))) << longer.toStdString();
    EXPECT_EQ(long_lines[11], QStringLiteral("    ...")) << longer.toStdString();
}

TEST_F(SelectorStrictness, FirstNarrowsAnAmbiguousQueryToOne)
{
    // `first` applies to the whole chain, so it picks one of the textboxes found inside #names.
    // Without it this call would be ambiguous.
    const QString value = browser->page().input_value(FramePath {},
        ElementQuery::css(QStringLiteral("#names")).within(ElementQuery::role(QStringLiteral("textbox"))).first(),
        3000);
    // An empty QString and a null one compare equal, so this only states that the field holds no
    // text.
    EXPECT_EQ(value, QString());
    EXPECT_NO_THROW(browser->page().wait_for(
        FramePath {}, ElementQuery::role(QStringLiteral("button"), QStringLiteral("save")).first(), 3000));
}

TEST_F(SelectorStrictness, InvalidSelectorsAndPatternsAreFinalFailures)
{
    struct Case
    {
        ElementQuery query;
        QString fragment;
    };
    // The second case puts the bad selector inside a scope that matches nothing, so the error must
    // come from checking the selector and not from running it on an element. In the last case the
    // pattern is fine and "q" is not a regular expression flag.
    const Case cases[] = {
        { ElementQuery::css(QStringLiteral("a[")), QStringLiteral("is not a valid selector") },
        { ElementQuery::css(QStringLiteral("#nothing")).within(ElementQuery::css(QStringLiteral("::bogus("))),
            QStringLiteral("is not a valid selector") },
        { ElementQuery::text_regex(QStringLiteral("(")), QStringLiteral("Invalid regular expression") },
        { ElementQuery::role_regex(QStringLiteral("button"), QStringLiteral("[")),
            QStringLiteral("Invalid regular expression") },
        { ElementQuery::title_regex(QStringLiteral("x"), QStringLiteral("q")), QStringLiteral("Invalid") },
    };
    for (const Case &c : cases) {
        std::chrono::milliseconds elapsed {};
        const QString message
            = general_failure([&] { browser->page().wait_for(FramePath {}, c.query, 5000); }, &elapsed);
        EXPECT_TRUE(message.contains(c.fragment))
            << c.query.description().toStdString() << ": " << message.toStdString();
        // The limit of the call is 5000 ms, so a failure within 3000 was treated as final and not
        // retried to the end.
        EXPECT_LT(elapsed.count(), 3000) << c.query.description().toStdString();
    }
}

} // namespace
