#include "browser_fixture.h"

using namespace tavelin;
using automation::ElementQuery;

namespace {

class FramesTest : public test::BrowserTest
{
protected:
    int clicks() { return eval(QStringLiteral("window.clicks || 0")).toInt(); }
};

const char *counter_button = "<button id=b onclick='top.clicks=(top.clicks||0)+1'>누르기</button>";

TEST_F(FramesTest, ClicksLandInsideFramesetFramesAndScrolledIframes)
{
    // A bordered frameset frame whose own document must scroll to reach the button.
    server.add_page("/tall.html",
        std::string("<html><body style='margin:0'><div style='height:2000px'></div>") + counter_button
            + "</body></html>");
    server.add_page("/head.html", std::string("<html><body>") + counter_button + "</body></html>");
    open("/frames.html",
        "<html><frameset rows='80,*' border='12' frameborder='1'>"
        "<frame name='header' title='머리글 영역' src='/head.html'>"
        "<frame name='work' src='/tall.html' style='border:7px solid red'></frameset></html>");
    page->frame_locator(ElementQuery::title(QStringLiteral("머리글 영역"))).locator(QStringLiteral("#b")).click(5000);
    page->frame_locator(QStringLiteral("frame[name=\"work\"]")).locator(QStringLiteral("#b")).click(5000);
    EXPECT_EQ(clicks(), 2);

    // An iframe further down a tall top document, nested one level deeper.
    server.add_page(
        "/inner.html", std::string("<html><body><div style='height:900px'></div>") + counter_button + "</body></html>");
    open("/outer.html",
        "<html><body><div style='height:1500px'></div>"
        "<iframe id=f src='/inner.html' style='border:9px solid;padding:5px' height=300></iframe>"
        "<div style='height:1500px'></div></body></html>");
    page->frame_locator(QStringLiteral("#f")).locator(QStringLiteral("#b")).click(5000);
    EXPECT_EQ(clicks(), 1);
    EXPECT_GT(eval(QStringLiteral("window.scrollY")).toDouble(), 0);
}

TEST_F(FramesTest, FrameReferenceSurvivesReloadsOfTheFrameAndOfTheTopDocument)
{
    server.add_page("/work.html", std::string("<html><body>") + counter_button + "</body></html>");
    open("/index.html",
        "<html><frameset rows='20,*'><frame name='header' src='about:blank'>"
        "<frame name='work' src='/work.html'></frameset></html>");
    const automation::Locator button = page->frame_locator(QStringLiteral("frame[name=\"work\"]"))
                                           .get_by_role(QStringLiteral("button"), QStringLiteral("누르기"));
    button.click(5000);
    eval(QStringLiteral("frames['work'].location.reload(), 0"));
    button.click(5000);
    eval(QStringLiteral("location.reload(), 0"));
    button.click(5000);
    // The top reload reset the counter, so only the last click counts there.
    EXPECT_EQ(clicks(), 1);
}

TEST_F(FramesTest, NonFrameAndAmbiguousFrameElementsFailAtOnce)
{
    open("/two.html",
        "<html><body><div id=menu>메뉴</div><iframe class=f></iframe><iframe class=f></iframe></body></html>");
    const Failure not_frame
        = failure_of([&] { page->frame_locator(QStringLiteral("#menu")).locator(QStringLiteral("a")).click(2000); });
    EXPECT_FALSE(not_frame.timeout);
    EXPECT_TRUE(not_frame.message.startsWith(
        QStringLiteral("click: locator('#menu') resolved to <div id=\"menu\">메뉴</div>, <iframe> was expected")))
        << not_frame.message.toStdString();

    const Failure ambiguous
        = failure_of([&] { page->frame_locator(QStringLiteral(".f")).locator(QStringLiteral("a")).click(2000); });
    EXPECT_FALSE(ambiguous.timeout);
    EXPECT_TRUE(
        ambiguous.message.startsWith(QStringLiteral("click: strict mode violation: locator('.f') resolved to 2 "
                                                    "elements:\n    1) <iframe class=\"f\"></iframe>\n    2) ")))
        << ambiguous.message.toStdString();
}

} // namespace

namespace {

// The iframe sits below the fold, so the click scrolls the top document from the frame's process: the
// point must be measured after that scroll has landed, which under load comes late.
TEST_F(FramesTest, ClicksLandInAnOutOfProcessIframe)
{
    // localhost and 127.0.0.1 are different sites, so the browser gives the iframe its own process.
    server.add_page("/remote.html",
        "<html><body><div style='height:300px'></div>"
        "<button onclick=\"document.querySelector('#out').value='clicked'\">원격</button>"
        "<input id=out></body></html>");
    const std::string remote = "http://localhost:" + std::to_string(server.port()) + "/remote.html";
    open("/host.html",
        "<html><body style='margin:40px'><div style='height:200px'></div><iframe id=f src='" + remote
            + "' style='border:6px solid;padding:4px' width=400 height=300></iframe></body></html>");
    const automation::FrameLocator frame = page->frame_locator(QStringLiteral("#f"));
    // The browser routes input into a new out-of-process frame once that frame has been composited.
    frame.get_by_role(QStringLiteral("button"), QStringLiteral("원격")).wait_for(5000);
    eval(QStringLiteral("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))"));
    frame.get_by_role(QStringLiteral("button"), QStringLiteral("원격")).click(5000);
    EXPECT_EQ(frame.locator(QStringLiteral("#out")).input_value(5000), QStringLiteral("clicked"));
}

} // namespace
