/*
 * Checks the short element previews that end up in failure messages and query summaries. One test
 * provokes three different failures and searches their messages for password values; the other
 * compares previews letter by letter with the expected markup. Both load a fixture page first and
 * then replace its body with the elements they need.
 */
#include <QString>

#include <gtest/gtest.h>

#include "selector_browser.h"

using tavelin::automation::AutomationError;
using tavelin::automation::ElementQuery;
using tavelin::automation::FramePath;

namespace {

// The message of whatever `call` raised.
template <typename Call> QString failure_of(Call call)
{
    // Time-outs are caught here too, as the disabled field below relies on. An exception of
    // another type passes through and fails the test in the framework.
    try {
        call();
    } catch (const AutomationError &error) {
        return error.message();
    }
    ADD_FAILURE() << "the call did not fail";
    return {};
}

TEST(ElementPreview, APasswordFieldsValueNeverReachesAMessage)
{
    if (!tavelin::test::SelectorBrowser::available())
        GTEST_SKIP() << "chromium is not installed";
    tavelin::test::SelectorBrowser browser;
    browser.open(QStringLiteral("matching.html"));
    // A console may render the stored password into the page, or mirror what was typed into the attribute.
    browser.evaluate(
        QStringLiteral("document.body.innerHTML = '<input type=password id=pw value=\"s3cret-rendered\" disabled>"
                       "<input type=PASSWORD id=pw-upper><input id=shown value=\"plain text\">';"
                       "document.getElementById('pw-upper').setAttribute('value', 's3cret-mirrored');"));

    // The selector matches all three inputs, and waiting for one element refuses several, so the
    // message lists a preview of each.
    const QString listing = failure_of(
        [&] { browser.page().wait_for_element(FramePath {}, ElementQuery::css(QStringLiteral("input")), 3000); });
    // An input is used as if it were a frame, so the failure has to describe that element. Its
    // type is written PASSWORD, which checks that the masking ignores letter case.
    const QString not_a_frame = failure_of([&] {
        browser.page().click(FramePath {}.child(ElementQuery::css(QStringLiteral("#pw-upper"))),
            ElementQuery::css(QStringLiteral("a")), 3000);
    });
    const QString call_log = failure_of([&] {
        browser.page().click(FramePath {}, ElementQuery::css(QStringLiteral("#pw")), 500); // disabled: times out
    });
    // Looking for the three bullets as well keeps the test from passing on a message that holds no
    // preview of a password field at all.
    for (const QString &message : { listing, not_a_frame, call_log }) {
        EXPECT_FALSE(message.contains(QStringLiteral("s3cret"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("value=\"\u2022\u2022\u2022\""))) << message.toStdString();
    }
    // A text field keeps its value in the preview, so the masking depends on the field's type and
    // doesn't blank all values.
    EXPECT_TRUE(listing.contains(QStringLiteral("<input id=\"shown\" value=\"plain text\"/>")))
        << listing.toStdString();
    EXPECT_TRUE(call_log.contains(QStringLiteral("찾음: <input"))) << call_log.toStdString();
}

// A failure text lists one preview per line: a preview keeps to one line and a bounded length.
TEST(ElementPreview, OneShortLinePerElement)
{
    if (!tavelin::test::SelectorBrowser::available())
        GTEST_SKIP() << "chromium is not installed";
    tavelin::test::SelectorBrowser browser;
    browser.open(QStringLiteral("matching.html"));
    struct Case
    {
        const char *what;
        QString html;
        QString preview;
    };
    // Of these 60 characters the preview keeps 49 and adds the ellipsis, 50 signs in all.
    const QString long_text(60, u'가');
    // The title is written before the id in the first case and comes after it in the preview: the
    // order follows the length, not the source.
    const Case cases[] = {
        { "style left out, shorter attributes first",
            QStringLiteral("<div title=\"제목\" style=\"color: red\" id=\"p\">글</div>"),
            QStringLiteral("<div id=\"p\" title=\"제목\">글</div>") },
        { "line breaks and tabs shown as signs", QStringLiteral("<p id=\"p\">첫 줄\n\t둘째 줄</p>"),
            QStringLiteral("<p id=\"p\">첫 줄\u21b5\u21c6둘째 줄</p>") },
        { "long text cut", QStringLiteral("<p id=\"p\">%1</p>").arg(long_text),
            QStringLiteral("<p id=\"p\">%1\u2026</p>").arg(long_text.left(49)) },
        { "element content elided", QStringLiteral("<div id=\"p\"><b>굵게</b></div>"),
            QStringLiteral("<div id=\"p\">\u2026</div>") },
        { "void element closed at once", QStringLiteral("<br id=\"p\">"), QStringLiteral("<br id=\"p\"/>") },
    };
    for (const Case &c : cases) {
        browser.set_body(c.html);
        const auto summary = browser.page().query_summary(FramePath {}, ElementQuery::css(QStringLiteral("#p")), 3000);
        // Stops the test here if there is no preview, since front() on an empty list is undefined.
        ASSERT_EQ(summary.previews.size(), 1) << c.what;
        EXPECT_EQ(summary.previews.front(), c.preview) << c.what;
    }
}

} // namespace
