#include <chrono>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "browser_fixture.h"

using namespace tavelin;
using namespace std::chrono;

namespace {

class NavigationTest : public test::BrowserTest
{
};

// Binding to port 0 lets the kernel choose a free port, and getsockname reads it back. Closing the
// socket leaves the number without a listener, so a connection to it is refused.
int freed_loopback_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST_F(NavigationTest, RefusedConnectionFailsAtOnceWithTheBrowserErrorText)
{
    const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(freed_loopback_port());
    const auto start = steady_clock::now();
    const Failure failure = failure_of([&] { page->navigate(url, automation::LoadState::DomContentLoaded, 10000); });
    EXPECT_LT(steady_clock::now() - start, seconds(5));
    EXPECT_TRUE(failure.thrown);
    EXPECT_FALSE(failure.timeout);
    EXPECT_EQ(failure.facts.kind, automation::FailureFacts::Kind::NavigationFailed);
    EXPECT_EQ(failure.facts.code, QStringLiteral("net::ERR_CONNECTION_REFUSED"));
    EXPECT_EQ(failure.facts.target, url);
    // The browser's code stays as it is, in the operator's first line.
    EXPECT_TRUE(failure.message.section(QLatin1Char('\n'), 0, 0).contains(failure.facts.code))
        << failure.message.toStdString();
}

TEST_F(NavigationTest, ReturnsAtDomContentLoadedWhileASubresourceHoldsLoadBack)
{
    // The image is held for 3000 ms and load cannot fire before it arrives, so returning within
    // 2500 ms at readyState interactive shows that navigate did not wait for load.
    server.add_page("/slow.png", "x", "image/png", 3000);
    server.add_page("/page.html", "<html><body><p id=p>hi</p><img src='/slow.png'></body></html>");
    const auto start = steady_clock::now();
    page->navigate(server.qurl("/page.html"));
    EXPECT_LT(steady_clock::now() - start, milliseconds(2500));
    EXPECT_EQ(eval(QStringLiteral("document.readyState")).toString(), QStringLiteral("interactive"));
}

TEST_F(NavigationTest, SlowDocumentTimesOutWithTheNavigationInTheCallLog)
{
    server.add_page("/late.html", "<html><body>late</body></html>", "text/html", 3000);
    const QString url = server.qurl("/late.html");
    const Failure failure = failure_of([&] { page->navigate(url, automation::LoadState::DomContentLoaded, 300); });
    EXPECT_TRUE(failure.timeout);
    EXPECT_EQ(failure.facts.kind, automation::FailureFacts::Kind::Timeout);
    EXPECT_EQ(failure.facts.limit_ms, 300);
    EXPECT_EQ(failure.facts.target, url);
    EXPECT_EQ(failure.facts.last_reason, automation::FailureFacts::Reason::Navigation);
    EXPECT_TRUE(failure.message.endsWith(
        QStringLiteral("진행 기록:\n  - ") + url + QStringLiteral(" 여는 중, DOMContentLoaded까지 기다림")))
        << failure.message.toStdString();
}

TEST_F(NavigationTest, FramesetReturnsAtTopDomContentLoadedAndFrameReferencesFindTheLateFrames)
{
    server.add_page(
        "/work.html", "<html><body><a href='#'>사용자 추가</a></body></html>", "text/html; charset=utf-8", 2500);
    const auto start = steady_clock::now();
    open("/index.html",
        "<html><frameset rows='50,*'><frame name='header' src='about:blank'>"
        "<frame name='work' src='/work.html'></frameset></html>");
    EXPECT_LT(steady_clock::now() - start, milliseconds(2000));
    page->frame(QStringLiteral("frame[name=\"work\"]"))
        .role(QStringLiteral("link"), QStringLiteral("사용자 추가"))
        .wait_for_element(5000);
}

} // namespace
