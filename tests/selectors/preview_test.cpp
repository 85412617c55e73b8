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

    const QString listing = failure_of(
        [&] { browser.page().wait_for_element(FramePath {}, ElementQuery::css(QStringLiteral("input")), 3000); });
    const QString not_a_frame = failure_of([&] {
        browser.page().click(FramePath {}.child(ElementQuery::css(QStringLiteral("#pw-upper"))),
            ElementQuery::css(QStringLiteral("a")), 3000);
    });
    const QString call_log = failure_of([&] {
        browser.page().click(FramePath {}, ElementQuery::css(QStringLiteral("#pw")), 500); // disabled: times out
    });
    for (const QString &message : { listing, not_a_frame, call_log }) {
        EXPECT_FALSE(message.contains(QStringLiteral("s3cret"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("value=\"\u2022\u2022\u2022\""))) << message.toStdString();
    }
    EXPECT_TRUE(listing.contains(QStringLiteral("<input id=\"shown\" value=\"plain text\"/>")))
        << listing.toStdString();
    EXPECT_TRUE(call_log.contains(QStringLiteral("찾음: <input"))) << call_log.toStdString();
}

} // namespace
