#include <atomic>
#include <string>

#include <httplib.h>

#include "browser_fixture.h"

using namespace tavelin;

namespace {

// Stands in for a browser that drops input: a capture listener on the window, registered before the
// page script's own, keeps the first `window.swallow` press sequences from everything else on the page.
// `window.swallowed` counts the sequences kept back, `window.clicks` the clicks the button got.
const char *press_swallower = R"(<script>
window.swallowed = 0;
window.clicks = 0;
for (const type of ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click'])
  window.addEventListener(type, e => {
    if (window.swallowed >= window.swallow) return;
    if (type === 'click') window.swallowed++;
    e.stopImmediatePropagation();
    e.preventDefault();
  }, true);
</script>)";

std::string swallowing_page(int swallow, const std::string &body)
{
    return "<html><body><script>window.swallow = " + std::to_string(swallow) + ";</script>" + press_swallower + body
        + "</body></html>";
}

class ClickDeliveryTest : public test::BrowserTest
{
protected:
    int number(const char *expression) { return eval(QString::fromLatin1(expression)).toInt(); }
};

TEST_F(ClickDeliveryTest, APressThePageNeverSawIsSentAgainUntilItLands)
{
    struct Case
    {
        int swallow;
        int limit_ms;
        bool lands;
        const char *style = ""; // a turned button is measured by the browser, not by the page
    };
    int number_of_page = 0;
    for (const Case &c : { Case { 0, 5000, true }, Case { 1, 5000, true }, Case { 3, 5000, true },
             Case { 1, 5000, true, "transform:rotate(10deg)" }, Case { 1000, 1500, false } }) {
        SCOPED_TRACE(std::to_string(c.swallow) + " " + c.style);
        open("/press" + std::to_string(++number_of_page) + ".html",
            swallowing_page(
                c.swallow, std::string("<button style='") + c.style + "' onclick='window.clicks++'>저장</button>"));

        const Failure failure
            = failure_of([&] { page->role(QStringLiteral("button"), QStringLiteral("저장")).click(c.limit_ms); });

        EXPECT_EQ(failure.thrown, !c.lands) << failure.message.toStdString();
        EXPECT_EQ(failure.timeout, !c.lands);
        EXPECT_EQ(number("clicks"), c.lands ? 1 : 0) << "never more than one click reaches the button";
        if (c.lands)
            EXPECT_EQ(number("swallowed"), c.swallow);
        else
            EXPECT_GE(number("swallowed"), 3) << "it kept trying within the limit";
    }
}

// What the page did see is never sent twice, however it reacted: each case counts one press.
TEST_F(ClickDeliveryTest, APressThePageSawIsNotSentAgain)
{
    std::atomic<int> arrivals { 0 };
    server.add_handler("/auth.html", [&](const httplib::Request &, httplib::Response &response) {
        ++arrivals;
        response.set_content("<html><body>sign-in</body></html>", "text/html");
    });
    const std::string counter = "<script>window.presses = 0; window.addEventListener('mousedown', e => "
                                "{ if (e.isTrusted) window.presses++; }, true);</script>";

    open("/removes.html",
        "<html><body>" + counter + "<button onpointerdown='this.remove()'>삭제</button></body></html>");
    page->role(QStringLiteral("button"), QStringLiteral("삭제")).click(5000);
    EXPECT_EQ(number("presses"), 1) << "the handler removed the element";

    // Only the press is kept from the page: the click that follows it is seen.
    open("/half.html",
        "<html><body>" + counter
            + "<script>window.clicks = 0; window.addEventListener('mousedown', e => e.stopImmediatePropagation(), "
              "true);</script><button onclick='window.clicks++'>반쪽</button></body></html>");
    page->role(QStringLiteral("button"), QStringLiteral("반쪽")).click(5000);
    EXPECT_EQ(number("presses"), 1);
    EXPECT_EQ(number("clicks"), 1);

    // The shape of a frameset console: the header's link takes the whole page elsewhere.
    server.add_page("/header.html",
        "<!DOCTYPE html><html lang='ko'><body style='margin:0;padding:8px;font-size:13px'>"
        "<div style='float:right;padding-top:4px'><a href='/auth.html' target='_top' id='loginLink'>로그인</a>"
        "</div></body></html>");
    server.add_page("/work.html", "<html><body>작업</body></html>");
    open("/frameset.html",
        "<html lang='ko'><frameset rows='76,*' frameborder='0' border='0' framespacing='0'>"
        "<frame src='/header.html' name='header' title='머리글 영역' scrolling='no' noresize>"
        "<frame src='/work.html' name='work' title='작업 영역'></frameset></html>");
    page->frame(automation::ElementQuery::title(QStringLiteral("머리글 영역")))
        .role(QStringLiteral("link"), QStringLiteral("로그인"))
        .click(5000);
    EXPECT_EQ(eval(QStringLiteral("location.pathname")).toString(), QStringLiteral("/auth.html"));
    EXPECT_EQ(arrivals.load(), 1);
}

TEST_F(ClickDeliveryTest, ALinkInAFrameWhosePressWasLostIsFollowedOnce)
{
    std::atomic<int> arrivals { 0 };
    server.add_handler("/auth.html", [&](const httplib::Request &, httplib::Response &response) {
        ++arrivals;
        response.set_content("<html><body>sign-in</body></html>", "text/html");
    });
    server.add_page(
        "/header.html", swallowing_page(1, "<a href='/auth.html' target='_top' style='float:right'>로그인</a>"));
    open("/frameset.html",
        "<html><frameset rows='76,*'><frame src='/header.html' title='머리글 영역'>"
        "<frame src='about:blank'></frameset></html>");
    page->frame(automation::ElementQuery::title(QStringLiteral("머리글 영역")))
        .role(QStringLiteral("link"), QStringLiteral("로그인"))
        .click(5000);
    EXPECT_EQ(eval(QStringLiteral("location.pathname")).toString(), QStringLiteral("/auth.html"));
    EXPECT_EQ(arrivals.load(), 1);
}

} // namespace
