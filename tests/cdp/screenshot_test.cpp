/*
 * Opens small pages from the fixture's server in a browser and checks what a screenshot does with
 * a list of secrets. Fields that hold a secret, or are password fields, must be masked while their
 * type and value stay as they were. When a secret stands in the page as text, or a frame's
 * document cannot be read, the screenshot must come back empty.
 */
#include <chrono>
#include <thread>

#include <QtEndian>

#include "browser_fixture.h"

using namespace tavelin;

namespace {

class ScreenshotTest : public test::BrowserTest
{
protected:
    // Pastes the expression into a function where `d` is the document of the frame named work, so
    // it must be a single JavaScript expression. A result that is not a string comes back as an
    // empty one.
    QString work_eval(const QString &expression)
    {
        return eval(QStringLiteral("(() => { const d = frames['work'].document; return %1; })()").arg(expression))
            .toString();
    }
};

// Holds no quote or markup character, so the tests can paste it unescaped into JavaScript strings
// and HTML.
const QString secret = QStringLiteral("s3cret-관리자");

// Width and height from the PNG's header, or (0, 0) when it is no PNG.
std::pair<quint32, quint32> png_size(const QByteArray &png)
{
    // 24 bytes cover the 8-byte signature, the length and type of the IHDR chunk, then the width
    // at 16 and the height at 20, each 4 bytes, big-endian.
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n"))
        return { 0, 0 };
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
    // The frame loads on its own; before its fields exist, the script below would find null
    // instead of them.
    page->frame_locator(QStringLiteral("frame[name=\"work\"]")).locator(QStringLiteral("#plain")).wait_for(5000);
    eval(QStringLiteral("(() => { const d = frames['work'].document; d.getElementById('changed').value = 'x %1 y'; "
                        "d.getElementById('masked').value = '%1'; return 0; })()")
             .arg(secret));

    const QByteArray png = page->screenshot({ QString(), secret }, 3000);
    const auto [width, height] = png_size(png);
    EXPECT_GT(width, 100u);
    EXPECT_GT(height, 100u);
    // The mask is a style that stays on after the capture, so it can be read back here. The secret
    // is only part of this field's value, which must be enough.
    EXPECT_EQ(work_eval(QStringLiteral("getComputedStyle(d.getElementById('changed')).webkitTextSecurity")),
        QStringLiteral("disc"));
    EXPECT_EQ(work_eval(QStringLiteral("getComputedStyle(d.getElementById('plain')).webkitTextSecurity")),
        QStringLiteral("none"));
    // The page's own fields and values are left as they were.
    EXPECT_EQ(work_eval(QStringLiteral("d.getElementById('masked').type")), QStringLiteral("password"));
    EXPECT_EQ(work_eval(QStringLiteral("d.getElementById('changed').value")), QStringLiteral("x %1 y").arg(secret));
}

TEST_F(ScreenshotTest, IsNotTakenWhenASecretShowsAsTextOrAFrameCannotBeSeenInto)
{
    open("/echo.html", "<html><body><p>암호 " + secret.toStdString() + " 가 틀렸습니다</p></body></html>");
    EXPECT_TRUE(page->screenshot({ secret }, 3000).isEmpty());

    // A frame of another origin: its fields cannot be checked.
    server.add_page("/inner.html", "<html><body><input value='" + secret.toStdString() + "'></body></html>");
    // The same server under another host name counts as another origin to the browser.
    const QString other_origin
        = server.qurl("/inner.html").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    open("/outer.html", "<html><body><iframe src='" + other_origin.toStdString() + "'></iframe></body></html>");
    // Until the inner page has loaded, the iframe may still show its initial blank document, which
    // the outer page can read. Up to 100 tries of 50 ms allow about 5 s for the change.
    for (int tries = 0; tries < 100
         && eval(QStringLiteral("document.querySelector('iframe').contentDocument === null")) != QJsonValue(true);
         ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(page->screenshot({ secret }, 3000).isEmpty());

    // Without secrets in view, the same kind of page is captured.
    open("/plain.html", "<html><body><p>장치 관리</p></body></html>");
    EXPECT_FALSE(page->screenshot({ secret }, 3000).isEmpty());
}

} // namespace
