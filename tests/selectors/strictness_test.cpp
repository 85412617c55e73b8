/*
 * Checks that a query matching several elements, or one that can't be parsed, fails at once
 * instead of waiting for its time limit. The tests send such calls through general_failure(),
 * which separates final failures from time-outs, measures the time and hands back the message and
 * facts for comparison. The message's list of matches is checked line by line, and first() is
 * shown to lift the ambiguity.
 */
#include <chrono>

#include <QStringList>

#include <gtest/gtest.h>

#include "selector_browser.h"

using tavelin::automation::AutomationError;
using tavelin::automation::AutomationTimeout;
using tavelin::automation::ElementQuery;
using tavelin::automation::FailureFacts;
using tavelin::automation::FramePath;

namespace {

// Gives each test its own browser with matching.html loaded. When Chromium is missing, SetUp()
// skips before the browser is made; the test body then doesn't run, so the null pointer isn't
// used.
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

    // Copies of what the exception carried, so the tests can inspect them after the handler has
    // ended. An empty one comes back when the call ended in another way, and the failure is
    // already recorded by then.
    struct Failed
    {
        QString message;
        FailureFacts facts;
    };
    // The general failure a call raised, with how long it took; fails the test on a time-out or no failure.
    template <typename Call> Failed general_failure(Call call, std::chrono::milliseconds *elapsed = nullptr)
    {
        // A steady clock isn't moved by changes to the system time, so the difference is the real
        // duration.
        const auto start = std::chrono::steady_clock::now();
        // The time-out handler has to come first: a time-out is also an AutomationError, and the
        // general handler would take it as the expected failure.
        try {
            call();
        } catch (const AutomationTimeout &timeout) {
            ADD_FAILURE() << "timed out instead of failing at once: " << timeout.message().toStdString();
            return {};
        } catch (const AutomationError &error) {
            // Written on the expected failure alone; in the other outcomes the caller's value
            // stays as it was, zero in the tests below.
            if (elapsed)
                *elapsed
                    = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            return { error.message(), error.facts() };
        }
        ADD_FAILURE() << "the call did not fail";
        return {};
    }

    std::unique_ptr<tavelin::test::SelectorBrowser> browser;
};

TEST_F(SelectorStrictness, AmbiguousActionFailsAtOnceListingTheMatches)
{
    std::chrono::milliseconds elapsed {};
    const Failed failed = general_failure(
        [&] {
            browser->page().click(
                FramePath {}, ElementQuery::role(QStringLiteral("button"), QStringLiteral("save")), 8000);
        },
        &elapsed);
    // The call may take 8000 ms, so ending below 3000 shows that the failure didn't wait for the
    // limit.
    EXPECT_LT(elapsed.count(), 3000);
    EXPECT_EQ(failed.facts.kind, FailureFacts::Kind::Ambiguous);
    // "save" finds both "Save" and "Save all": the name is compared as a part of the text and
    // without regard to case.
    EXPECT_EQ(failed.facts.count, 2);
    EXPECT_EQ(failed.facts.target, QStringLiteral("버튼 \"save\""));
    EXPECT_TRUE(failed.message.contains(QStringLiteral("\n  1) <button id=\"save\">Save</button>\n"
                                                       "  2) <button id=\"save-all\">Save all</button>")))
        << failed.message.toStdString();
}

TEST_F(SelectorStrictness, HiddenTextMatchesCountAndTheListStopsAtTen)
{
    // Eight buttons carry the text, five of them hidden: all count for a text query.
    const Failed hidden = general_failure(
        [&] { browser->page().read_input_value(FramePath {}, ElementQuery::text(QStringLiteral("숨김 버튼")), 3000); });
    EXPECT_EQ(hidden.facts.count, 8) << hidden.message.toStdString();
    EXPECT_TRUE(hidden.message.contains(QStringLiteral("\n  1) <button id=\"h-none\">숨김 버튼</button>\n")))
        << hidden.message.toStdString();
    EXPECT_TRUE(hidden.message.contains(QStringLiteral("\n  8) <button id=\"h-zero\">크기 없는 숨김 버튼</button>")))
        << hidden.message.toStdString();

    const Failed many = general_failure(
        [&] { browser->page().wait_for_element(FramePath {}, ElementQuery::role(QStringLiteral("link")), 3000); });
    EXPECT_EQ(many.facts.count, 7) << many.message.toStdString();
    // The heading sits at index list, so match n is expected at list + n. For seven links the last
    // is at list + 7, and list + 8 is the first line after them, which must not be indented like
    // an entry.
    const QStringList lines = many.message.split(u'\n');
    const qsizetype list = lines.indexOf(QStringLiteral("찾은 요소:"));
    ASSERT_GT(list, 0) << many.message.toStdString();
    // Guards the index list + 8 used below, which would otherwise run past the end of a short
    // message.
    ASSERT_GT(lines.size(), list + 8) << many.message.toStdString();
    EXPECT_TRUE(lines[list + 7].startsWith(QStringLiteral("  7) <a"))
        && lines[list + 7].contains(QStringLiteral("id=\"n-link-title\"")))
        << many.message.toStdString();
    EXPECT_FALSE(lines[list + 8].startsWith(QStringLiteral("  "))) << "seven are all listed, with nothing left over";

    const Failed longer = general_failure(
        [&] { browser->page().wait_for_element(FramePath {}, ElementQuery::css(QStringLiteral("section *")), 3000); });
    const QStringList long_lines = longer.message.split(u'\n');
    ASSERT_GT(longer.facts.count, 10);
    const qsizetype long_list = long_lines.indexOf(QStringLiteral("찾은 요소:"));
    ASSERT_GT(long_list, 0) << longer.message.toStdString();
    ASSERT_GT(long_lines.size(), long_list + 11) << longer.message.toStdString();
    // After ten entries one line gives the number left out: with 14 matches, line list + 11 would
    // have to contain "4".
    EXPECT_TRUE(long_lines[long_list + 10].startsWith(QStringLiteral("  10) "))) << longer.message.toStdString();
    EXPECT_TRUE(long_lines[long_list + 11].contains(QString::number(longer.facts.count - 10)))
        << longer.message.toStdString();
}

TEST_F(SelectorStrictness, FirstNarrowsAnAmbiguousQueryToOne)
{
    const QString value = browser->page().read_input_value(FramePath {},
        ElementQuery::css(QStringLiteral("#names")).within(ElementQuery::role(QStringLiteral("textbox"))).first(),
        3000);
    // A null QString equals an empty one, so this expects an empty field, read without an
    // ambiguity failure.
    EXPECT_EQ(value, QString());
    // The same role and name fail as ambiguous in the first test; first() is the sole difference.
    EXPECT_NO_THROW(browser->page().wait_for_element(
        FramePath {}, ElementQuery::role(QStringLiteral("button"), QStringLiteral("save")).first(), 3000));
}

TEST_F(SelectorStrictness, InvalidSelectorsAndPatternsAreFinalFailures)
{
    struct Case
    {
        ElementQuery query;
        QString code;
    };
    const QString selector = QStringLiteral("invalid-selector");
    const QString pattern = QStringLiteral("invalid-pattern");
    // The second case hides the broken selector in the inner part of a chain. In the last one the
    // pattern "x" is valid, so the failure has to come from the second argument, "q".
    const Case cases[] = {
        { ElementQuery::css(QStringLiteral("a[")), selector },
        { ElementQuery::css(QStringLiteral("#nothing")).within(ElementQuery::css(QStringLiteral("::bogus("))),
            selector },
        { ElementQuery::text_regex(QStringLiteral("(")), pattern },
        { ElementQuery::role_regex(QStringLiteral("button"), QStringLiteral("[")), pattern },
        { ElementQuery::title_regex(QStringLiteral("x"), QStringLiteral("q")), pattern },
    };
    for (const Case &c : cases) {
        std::chrono::milliseconds elapsed {};
        const Failed failed
            = general_failure([&] { browser->page().wait_for_element(FramePath {}, c.query, 5000); }, &elapsed);
        EXPECT_EQ(failed.facts.kind, FailureFacts::Kind::InvalidQuery) << failed.message.toStdString();
        EXPECT_EQ(failed.facts.code, c.code)
            << c.query.description().toStdString() << ": " << failed.message.toStdString();
        // The limit is 5000 ms: a malformed query can't become valid by waiting, so it must not be
        // retried until then.
        EXPECT_LT(elapsed.count(), 3000) << c.query.description().toStdString();
    }
}

} // namespace
