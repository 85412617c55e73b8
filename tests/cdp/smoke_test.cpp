/*
 * Loads a page of two frames in the browser and checks that clicks by role and name, and a filled
 * field, reach the intended frame.
 */
#include "browser_fixture.h"

using namespace tavelin;

class Smoke : public test::BrowserTest
{
};

TEST_F(Smoke, FramesetClick)
{
    server.add_page("/menu.html", "<html><body><a href='#' onclick='top.clicks=(top.clicks||0)+1;return false'>메뉴</a></body></html>");
    server.add_page("/work.html", "<html><body><input id=f><button onclick='top.clicks=(top.clicks||0)+10'>저장</button></body></html>");
    open("/index.html", "<html><frameset rows='100,*'><frame name='header' src='/menu.html' title='머리글 영역'><frame name='work' src='/work.html'></frameset></html>");
    automation::FrameLocator header = page->frame_locator(automation::ElementQuery::title(QStringLiteral("머리글 영역")));
    automation::FrameLocator work = page->frame_locator(QStringLiteral("frame[name=\"work\"]"));
    header.get_by_role(QStringLiteral("link"), QStringLiteral("메뉴")).click(5000);
    work.get_by_role(QStringLiteral("button"), QStringLiteral("저장")).click(5000);
    // The link adds 1 and the button 10 to a counter on the top window, so 11 means one click
    // each; a link clicked twice would give 12.
    EXPECT_EQ(eval(QStringLiteral("top.clicks")).toInt(), 11);
    work.locator(QStringLiteral("#f")).fill(QStringLiteral("hello"), 5000);
    EXPECT_EQ(work.locator(QStringLiteral("#f")).input_value(), QStringLiteral("hello"));
}
