#include <map>

#include <QJsonArray>
#include <QPointF>

#include "browser_fixture.h"
#include "cdp/cdp_browser.h"

using namespace tavelin;
using automation::ElementQuery;

namespace {

class FramesTest : public test::BrowserTest
{
protected:
    int clicks() { return eval(QStringLiteral("window.clicks || 0")).toInt(); }
};

// A button that counts its clicks on the top window and notes there where a press landed in its viewport.
std::string counter_button(const char *style = "")
{
    return std::string("<button id=b style='") + style
        + "' onclick='top.clicks=(top.clicks||0)+1' onpointerdown='top.pressedAt=[event.clientX, event.clientY]'>"
          "누르기</button>";
}

TEST_F(FramesTest, ClicksLandInsideFramesetFramesAndScrolledIframes)
{
    // A bordered frameset frame whose own document must scroll to reach the button.
    server.add_page("/tall.html",
        std::string("<html><body style='margin:0'><div style='height:2000px'></div>") + counter_button()
            + "</body></html>");
    server.add_page("/head.html", std::string("<html><body>") + counter_button() + "</body></html>");
    open("/frames.html",
        "<html><frameset rows='80,*' border='12' frameborder='1'>"
        "<frame name='header' title='머리글 영역' src='/head.html'>"
        "<frame name='work' src='/tall.html' style='border:7px solid red'></frameset></html>");
    page->frame(ElementQuery::title(QStringLiteral("머리글 영역"))).css(QStringLiteral("#b")).click(5000);
    page->frame(QStringLiteral("frame[name=\"work\"]")).css(QStringLiteral("#b")).click(5000);
    EXPECT_EQ(clicks(), 2);

    // An iframe further down a tall top document, nested one level deeper.
    server.add_page("/inner.html",
        std::string("<html><body><div style='height:900px'></div>") + counter_button() + "</body></html>");
    open("/outer.html",
        "<html><body><div style='height:1500px'></div>"
        "<iframe id=f src='/inner.html' style='border:9px solid;padding:5px' height=300></iframe>"
        "<div style='height:1500px'></div></body></html>");
    page->frame(QStringLiteral("#f")).css(QStringLiteral("#b")).click(5000);
    EXPECT_EQ(clicks(), 1);
    EXPECT_GT(eval(QStringLiteral("window.scrollY")).toDouble(), 0);
}

TEST_F(FramesTest, FrameReferenceSurvivesReloadsOfTheFrameAndOfTheTopDocument)
{
    server.add_page("/work.html", std::string("<html><body>") + counter_button() + "</body></html>");
    open("/index.html",
        "<html><frameset rows='20,*'><frame name='header' src='about:blank'>"
        "<frame name='work' src='/work.html'></frameset></html>");
    const automation::ElementReference button
        = page->frame(QStringLiteral("frame[name=\"work\"]")).role(QStringLiteral("button"), QStringLiteral("누르기"));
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
        = failure_of([&] { page->frame(QStringLiteral("#menu")).css(QStringLiteral("a")).click(2000); });
    EXPECT_FALSE(not_frame.timeout);
    EXPECT_EQ(not_frame.facts.kind, automation::FailureFacts::Kind::NotFrame);
    EXPECT_EQ(not_frame.facts.target, QStringLiteral("요소 #menu"));
    EXPECT_EQ(not_frame.facts.detail, QStringLiteral("<div id=\"menu\">메뉴</div>"));

    const Failure ambiguous
        = failure_of([&] { page->frame(QStringLiteral(".f")).css(QStringLiteral("a")).click(2000); });
    EXPECT_FALSE(ambiguous.timeout);
    EXPECT_EQ(ambiguous.facts.kind, automation::FailureFacts::Kind::Ambiguous);
    EXPECT_EQ(ambiguous.facts.count, 2);
    EXPECT_EQ(ambiguous.facts.target, QStringLiteral("요소 .f")) << "the frame step, not the element inside it";
    EXPECT_TRUE(ambiguous.message.contains(QStringLiteral("\n  1) <iframe class=\"f\"></iframe>\n  2) ")))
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
    const automation::FrameReference frame = page->frame(QStringLiteral("#f"));
    // The browser routes input into a new out-of-process frame once that frame has been composited.
    frame.role(QStringLiteral("button"), QStringLiteral("원격")).wait_for_element(5000);
    eval(QStringLiteral("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))"));
    frame.role(QStringLiteral("button"), QStringLiteral("원격")).click(5000);
    EXPECT_EQ(frame.css(QStringLiteral("#out")).read_input_value(5000), QStringLiteral("clicked"));
}

} // namespace

namespace {

// Counts the protocol commands the browser gets, to tell a click the page measured itself from one the
// browser had to scroll and measure.
class PointerTest : public FramesTest
{
protected:
    PointerTest()
    {
        launch_options.command_observer = [this](const QString &method) { ++sent[method]; };
    }
    // Clicks `element` and says whether the browser measured the element.
    bool browser_measured(const automation::ElementReference &element)
    {
        sent.clear();
        element.click(5000);
        return sent[QStringLiteral("DOM.getContentQuads")] > 0;
    }

    // The first content quad the browser itself gives the element `expression` names, in the top viewport.
    QJsonArray browser_quad(const QString &expression)
    {
        cdp::Connection &connection = dynamic_cast<cdp::CdpBrowser &>(*browser).connection();
        const cdp::Deadline deadline = cdp::Deadline::after_ms(5000);
        const QString object = connection
                                   .call(page->session_id(), QStringLiteral("Runtime.evaluate"),
                                       { { QStringLiteral("expression"), expression } }, deadline)
                                   .value(QStringLiteral("result"))
                                   .toObject()
                                   .value(QStringLiteral("objectId"))
                                   .toString();
        return connection
            .call(page->session_id(), QStringLiteral("DOM.getContentQuads"), { { QStringLiteral("objectId"), object } },
                deadline)
            .value(QStringLiteral("quads"))
            .toArray()
            .at(0)
            .toArray();
    }
    // Where the browser puts the centre of the button in `document`, in that document's viewport: the
    // button's quad against the quad of the document's unscrolled root, both as the browser gives them.
    QPointF browser_centre_in(const QString &document)
    {
        const QJsonArray button = browser_quad(document + QStringLiteral(".querySelector('#b')"));
        const QJsonArray root = browser_quad(document + QStringLiteral(".documentElement"));
        QPointF centre;
        for (int i = 0; i < 4; ++i)
            centre += QPointF(button.at(2 * i).toDouble(), button.at(2 * i + 1).toDouble()) / 4;
        return centre - QPointF(root.at(0).toDouble(), root.at(1).toDouble());
    }
    // Where the press landed in the button's own viewport, as the button saw it.
    QPointF pressed_at()
    {
        return QPointF(
            eval(QStringLiteral("top.pressedAt[0]")).toDouble(), eval(QStringLiteral("top.pressedAt[1]")).toDouble());
    }

    std::map<QString, int> sent;
};

TEST_F(PointerTest, AButtonInViewIsMeasuredInThePageThroughBorderedPaddedFrames)
{
    server.add_page(
        "/inner.html", std::string("<html><body style='margin:13px'>") + counter_button() + "</body></html>");
    server.add_page("/middle.html",
        "<html><body style='margin:21px'><iframe id=g src='/inner.html' style='border:4px solid;padding:7px'"
        " width=300 height=120></iframe></body></html>");
    open("/outer.html",
        "<html><body style='margin:30px 55px'><p>위</p><iframe id=f src='/middle.html'"
        " style='border:9px solid;padding:5px' width=420 height=220></iframe></body></html>");
    const automation::ElementReference button
        = page->frame(QStringLiteral("#f")).frame(QStringLiteral("#g")).css(QStringLiteral("#b"));
    EXPECT_FALSE(browser_measured(button));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(sent[QStringLiteral("DOM.scrollIntoViewIfNeeded")], 0);
    EXPECT_EQ(sent[QStringLiteral("Input.dispatchMouseEvent")], 3);
    const QPointF expected = browser_centre_in(
        QStringLiteral("document.querySelector('#f').contentDocument.querySelector('#g').contentDocument"));
    EXPECT_NEAR(pressed_at().x(), expected.x(), 0.01);
    EXPECT_NEAR(pressed_at().y(), expected.y(), 0.01);
}

// A frameset's frames take their borders from the frameset, not from their own style: the page's
// numbers must still be the browser's.
TEST_F(PointerTest, AButtonInViewInABorderedFramesetFrameIsPressedWhereTheBrowserPutsIt)
{
    server.add_page(
        "/work.html", std::string("<html><body style='margin:17px'>") + counter_button() + "</body></html>");
    server.add_page("/head.html", "<html><body>머리글</body></html>");
    open("/frames.html",
        "<html><frameset rows='70,*' border='12' frameborder='1'><frame name='header' src='/head.html'>"
        "<frame name='work' src='/work.html' style='border:7px solid red;padding:3px'></frameset></html>");
    EXPECT_FALSE(browser_measured(page->frame(QStringLiteral("frame[name=\"work\"]")).css(QStringLiteral("#b"))));
    EXPECT_EQ(clicks(), 1);
    const QPointF expected
        = browser_centre_in(QStringLiteral("document.querySelector('frame[name=work]').contentDocument"));
    EXPECT_NEAR(pressed_at().x(), expected.x(), 0.01);
    EXPECT_NEAR(pressed_at().y(), expected.y(), 0.01);
}

// The page's client rects are the browser's quads only for upright boxes, and "if needed" is the
// browser's to judge once any part of the box is out of view.
TEST_F(PointerTest, TheBrowserMeasuresTurnedBoxesAndScrollsBoxesPartlyOutOfView)
{
    open("/turned.html",
        std::string("<html><body style='margin:80px'>") + counter_button("transform:rotate(30deg)") + "</body></html>");
    EXPECT_TRUE(browser_measured(page->css(QStringLiteral("#b"))));
    EXPECT_EQ(clicks(), 1);

    open("/scaled.html",
        std::string("<html><body style='margin:80px'>") + counter_button("transform:scale(1.5) translate(10px,4px)")
            + "</body></html>");
    EXPECT_FALSE(browser_measured(page->css(QStringLiteral("#b"))));
    EXPECT_EQ(clicks(), 1);

    open("/box.html",
        std::string("<html><body><div style='height:80px;overflow:auto;border:3px solid'>"
                    "<div style='height:70px'></div>")
            + counter_button() + "<div style='height:300px'></div></div></body></html>");
    EXPECT_TRUE(browser_measured(page->css(QStringLiteral("#b"))));
    EXPECT_EQ(sent[QStringLiteral("DOM.scrollIntoViewIfNeeded")], 1);
    EXPECT_EQ(clicks(), 1);
}

// The frame owner is covered in the top document: the page's own check at the top level finds the cover.
TEST_F(PointerTest, ACoverOverTheFrameOwnerInterceptsTheClick)
{
    server.add_page("/inner.html", std::string("<html><body>") + counter_button() + "</body></html>");
    open("/covered.html",
        "<html><body><iframe id=f src='/inner.html' width=300 height=150></iframe>"
        "<div id=cover style='position:fixed;left:0;top:0;width:400px;height:200px'></div></body></html>");
    const Failure failure
        = failure_of([&] { page->frame(QStringLiteral("#f")).css(QStringLiteral("#b")).click(1200); });
    EXPECT_TRUE(failure.timeout);
    EXPECT_EQ(failure.facts.last_reason, automation::FailureFacts::Reason::Covered);
    EXPECT_TRUE(failure.message.contains(QStringLiteral("<div id=\"cover\"></div>"))) << failure.message.toStdString();
    EXPECT_EQ(clicks(), 0);
}

} // namespace
