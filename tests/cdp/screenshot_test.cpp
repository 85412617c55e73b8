/*
 * Opens pages that hold a secret in different places, asks for a screenshot with a list of
 * secrets, and checks whether a picture comes back or is refused. A page is set up through the
 * fixture's server, the screenshot is taken, and then either the result's two fields, the PNG's
 * size or the page's own state is read. A secret in a form field is expected to be masked, and one
 * drawn as text is expected to stop the picture. The last test runs a table of such pages and then
 * compares two pictures byte by byte.
 */
#include <chrono>
#include <thread>

#include <QtEndian>

#include "browser_fixture.h"

using namespace tavelin;

namespace {

// Adds access to the frame named work, so a test that uses work_eval has to open a page with such
// a frame first.
class ScreenshotTest : public test::BrowserTest
{
protected:
    // Runs an expression with d bound to the work frame's document. The expression is pasted after
    // return, so it has to be a single JavaScript expression, and it should give a string because
    // the result is read with toString().
    QString work_eval(const QString &expression)
    {
        return eval(QStringLiteral("(() => { const d = frames['work'].document; return %1; })()").arg(expression))
            .toString();
    }
};

// It has no quotes or markup characters, so the tests paste it unescaped into HTML attributes, CSS
// strings and scripts. The upper-cased and the split case in the table below spell it out by hand
// and have to change along with it.
const QString secret = QStringLiteral("s3cret-관리자");

// Width and height from the PNG's header, or (0, 0) when it is no PNG.
std::pair<quint32, quint32> png_size(const QByteArray &png)
{
    // The 8-byte signature, the first chunk's 4-byte length and 4-byte type, and two 4-byte sizes
    // make 24 bytes. A shorter array would let the reads below run past its end.
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n"))
        return { 0, 0 };
    // Width is at bytes 16 to 19 and height at bytes 20 to 23, both stored big-endian as PNG
    // numbers are.
    return { qFromBigEndian<quint32>(png.constData() + 16), qFromBigEndian<quint32>(png.constData() + 20) };
}

TEST_F(ScreenshotTest, CapturesTheViewportWithEverySecretFieldMasked)
{
    // A console whose password field was turned into a text field, inside a frameset frame.
    server.add_page("/work.html",
        "<html><body><p>이 이름은 등록할 수 없습니다.</p>"
        "<input id=changed type=text name=wk_folderPasswordIn>"
        "<input id=masked type=password><input id=plain type=text value='스캔-총무팀'></body></html>");
    open("/frames.html",
        "<html><frameset rows='40,*'><frame title='머리글 영역' src='about:blank'><frame name='work' src='/work.html'>"
        "</frameset></html>");
    // The field waited for is the last one in work.html, so the two before it exist when the
    // script below looks them up.
    page->frame(QStringLiteral("frame[name=\"work\"]")).css(QStringLiteral("#plain")).wait_for_element(5000);
    // One arg() call fills both places of %1. The text field gets the secret with other text
    // around it, so comparing whole values would not find it.
    eval(QStringLiteral("(() => { const d = frames['work'].document; d.getElementById('changed').value = 'x %1 y'; "
                        "d.getElementById('masked').value = '%1'; return 0; })()")
             .arg(secret));

    // The list also holds an empty string, which occurs in every text. The picture is still
    // expected, so that entry must not count as a secret found on the page.
    const QByteArray png = page->screenshot({ QString(), secret }, 3000).png;
    const auto [width, height] = png_size(png);
    // A refused picture is an empty array, for which png_size gives 0 by 0, so these two checks
    // also fail when no picture was taken.
    EXPECT_GT(width, 100u);
    EXPECT_GT(height, 100u);
    // Read after the picture was taken, so the mask is expected to stay on the field. A text field
    // has no such style by itself.
    EXPECT_EQ(work_eval(QStringLiteral("getComputedStyle(d.getElementById('changed')).webkitTextSecurity")),
        QStringLiteral("disc"));
    // The field without the secret stays readable, which shows that the mask is not simply put on
    // every text field.
    EXPECT_EQ(work_eval(QStringLiteral("getComputedStyle(d.getElementById('plain')).webkitTextSecurity")),
        QStringLiteral("none"));
    // The page's own fields and values are left as they were.
    EXPECT_EQ(work_eval(QStringLiteral("d.getElementById('masked').type")), QStringLiteral("password"));
    EXPECT_EQ(work_eval(QStringLiteral("d.getElementById('changed').value")), QStringLiteral("x %1 y").arg(secret));
}

// Both halves end without a picture, and secret_in_view tells the reasons apart: true for a secret
// found in the page's text, false for a frame whose content could not be read.
TEST_F(ScreenshotTest, IsNotTakenWhenASecretShowsAsTextOrAFrameCannotBeSeenInto)
{
    open("/echo.html", "<html><body><p>암호 " + secret.toStdString() + " 가 틀렸습니다</p></body></html>");
    const automation::Screenshot echoed = page->screenshot({ secret }, 3000);
    EXPECT_TRUE(echoed.png.isEmpty());
    EXPECT_TRUE(echoed.secret_in_view);

    // A frame of another origin: its fields cannot be checked.
    server.add_page("/inner.html", "<html><body><input value='" + secret.toStdString() + "'></body></html>");
    // The same server under another host name is another origin to the browser, because origins
    // compare the host as written and not the machine it leads to.
    const QString other_origin
        = server.qurl("/inner.html").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    open("/outer.html", "<html><body><iframe src='" + other_origin.toStdString() + "'></iframe></body></html>");
    // A new frame starts with a blank document the outer page can read, and contentDocument turns
    // null only when the other origin's page has replaced it. A picture taken earlier would test a
    // readable frame. The wait lasts at most about 100 times 50 ms, or 5 seconds.
    for (int tries = 0; tries < 100
         && eval(QStringLiteral("document.querySelector('iframe').contentDocument === null")) != QJsonValue(true);
         ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const automation::Screenshot unseen = page->screenshot({ secret }, 3000);
    EXPECT_TRUE(unseen.png.isEmpty());
    // The inner field does hold the secret, but the result may only report what was seen.
    EXPECT_FALSE(unseen.secret_in_view);

    // Without secrets in view, the same kind of page is captured.
    open("/plain.html", "<html><body><p>장치 관리</p></body></html>");
    // The same secret is passed as before, so only the page differs. Without this check, a
    // screenshot that came back empty each time would pass the test.
    EXPECT_FALSE(page->screenshot({ secret }, 3000).png.isEmpty());
}

// Hostile pages: every way a page can draw a secret from a value, and whether the picture is taken
// with the secret masked or refused.
TEST_F(ScreenshotTest, EveryPlaceAPageDrawsASecretIsMaskedOrThePictureRefused)
{
    // masked means a picture is returned and no secret is reported; refused means no picture and
    // secret_in_view set.
    enum class Wanted { masked, refused };
    struct Case
    {
        const char *what;
        std::string body;
        Wanted wanted;
        // Replaced where the common secret does not fit: a number field drops text that is not a
        // number, so that case uses 4711, and the last two cases need blanks around the secret or
        // just two characters.
        QString shown_secret = secret;
    };
    const std::string s = secret.toStdString();
    // Large letters make a single unmasked character change many pixels in the comparison at the
    // end of the test.
    const std::string field_style = "style='font:40px monospace;width:700px'";
    // The rows follow one rule: a secret in an input or text area is masked, also inside shadow
    // roots and frames, while a secret drawn in another way, such as a button's label, an option,
    // generated content or plain text, refuses the picture. A new row needs a body that really
    // draws the secret, or a refusal proves nothing.
    const Case cases[] = {
        { "a placeholder", "<input placeholder='" + s + "'>", Wanted::masked },
        { "a placeholder the page styles with weight",
            "<style>input#p.p::placeholder{color:red !important}</style><input id=p class=p placeholder='" + s + "'>",
            Wanted::masked },
        { "a placeholder in a closed shadow root",
            "<div><template shadowrootmode=closed><textarea placeholder='" + s + "'></textarea></template></div>",
            Wanted::masked },
        { "a text field's value", "<input type=text value='" + s + "'>", Wanted::masked },
        { "a password field the page unmasks by style",
            "<input type=password style='-webkit-text-security:none' value='" + s + "'>", Wanted::masked },
        { "a search field", "<input type=search value='" + s + "'>", Wanted::masked },
        { "a number field", "<input type=number value='4711'>", Wanted::masked, QStringLiteral("4711") },
        { "a text area", "<textarea>" + s + "</textarea>", Wanted::masked },
        { "a hidden field", "<input type=hidden value='" + s + "'>", Wanted::masked },
        { "a button's value", "<input type=submit value='" + s + "'>", Wanted::refused },
        { "an image's alternative text", "<img src='/none.png' alt='" + s + "'>", Wanted::refused },
        { "an option's label", "<select><option label='" + s + "'>x</option></select>", Wanted::refused },
        { "an option's text", "<select><option>" + s + "</option></select>", Wanted::refused },
        { "text in an open shadow root", "<div><template shadowrootmode=open><p>" + s + "</p></template></div>",
            Wanted::refused },
        { "a field in an open shadow root",
            "<div><template shadowrootmode=open><input value='" + s + "'></template></div>", Wanted::masked },
        { "text in a closed shadow root", "<div><template shadowrootmode=closed><b>" + s + "</b></template></div>",
            Wanted::refused },
        { "a field in a closed shadow root",
            "<div><template shadowrootmode=closed><input value='" + s + "'></template></div>", Wanted::masked },
        { "a field in a closed shadow root inside a frame",
            "<iframe srcdoc=\"<div><template shadowrootmode=closed><input value='" + s
                + "'></template></div>\"></iframe>",
            Wanted::masked },
        { "text in a closed shadow root inside a frame",
            "<iframe srcdoc=\"<div><template shadowrootmode=closed><b>" + s + "</b></template></div>\"></iframe>",
            Wanted::refused },
        { "a closed shadow root inside an open one",
            "<div><template shadowrootmode=open><span><template shadowrootmode=closed><i>" + s
                + "</i></template></span></template></div>",
            Wanted::refused },
        { "generated content from an attribute",
            "<style>p::before{content:attr(data-note)}</style><p data-note='" + s + "'></p>", Wanted::refused },
        { "generated content from a rule added by script",
            "<style></style><p id=t></p><script>document.styleSheets[0].insertRule("
            "'#t::after{content:\""
                + s + "\"}')</script>",
            Wanted::refused },
        { "a list marker",
            "<ul><li id=m>x</li></ul><script>document.getElementById('m').style.listStyleType = "
            "'\""
                + s + "\"'</script>",
            Wanted::refused },
        { "upper-cased text", "<p style='text-transform:uppercase'>S3CRET-관리자</p>", Wanted::refused },
        { "text split over elements", "<p>s3c<b>ret</b>-관리자</p>", Wanted::refused },
        { "a secret shown trimmed of its blanks", "<p>암호: pw-trim 입니다</p>", Wanted::refused,
            QStringLiteral("  pw-trim  ") },
        { "a secret shorter than four characters", "<p>코드 7x 오류</p>", Wanted::refused, QStringLiteral("7x") },
    };
    for (const Case &c : cases) {
        // The rows share the same two checks, so a failure can be told apart only by this name.
        SCOPED_TRACE(c.what);
        // The load event waits for the frames' documents too, so that what the case puts there is drawn.
        open("/hostile.html", "<html><body>" + c.body + "</body></html>", automation::LoadState::Load);
        const automation::Screenshot shot = page->screenshot({ c.shown_secret }, 3000);
        // Both results are compared with the wanted one. A refusal for an unreadable frame, for
        // example, gives no picture but leaves secret_in_view false, and so fails a row that wants
        // refused.
        EXPECT_EQ(shot.png.isEmpty(), c.wanted == Wanted::refused);
        EXPECT_EQ(shot.secret_in_view, c.wanted == Wanted::refused);
    }

    // A page that takes the mask off again, at once and at every frame: the picture is the one of
    // the same field on a page that leaves the mask alone.
    const std::string field = "<input id=f value='" + s + "' " + field_style + ">";
    // The script does nothing; it keeps this page's markup in the same shape as the unmasking
    // page, so that the two differ only in what their scripts do.
    open("/still.html", "<html><body>" + field + "<script>0</script></body></html>");
    const QByteArray still = page->screenshot({ secret }, 3000).png;
    // The mask is removed on three occasions: when an attribute of the field changes, on a timer
    // of 1 ms and before each frame is drawn.
    open("/unmasking.html",
        "<html><body>" + field
            + "<script>const f = document.getElementById('f');"
              "const off = () => f.style.removeProperty('-webkit-text-security');"
              "new MutationObserver(off).observe(f, { attributes: true });"
              "setInterval(off, 1); (function each() { off(); requestAnimationFrame(each); "
              "})();</script></body></html>");
    const QByteArray unmasking = page->screenshot({ secret }, 3000).png;
    // Two refused pictures would both be empty and compare as equal, so the first one has to
    // exist.
    ASSERT_FALSE(still.isEmpty());
    EXPECT_TRUE(unmasking == still) << "the picture differs from the masked field's";
}

} // namespace
