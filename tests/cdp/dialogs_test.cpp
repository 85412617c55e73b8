/*
 * Runs dialogs in a real browser and checks what the page's script gets back and what the page
 * object reports. The fixture installs a handler that notes each dialog and dismisses it; some
 * tests take it away again to reach the default answers. A dialog holds up the script that opened
 * it, so a click or an evaluation can finish only if the dialog is answered while that call is
 * still waiting. The later tests tie dialogs to documents and to cancelled navigations.
 */
#include "browser_fixture.h"

using namespace tavelin;

namespace {

class DialogsTest : public test::BrowserTest
{
protected:
    void SetUp() override
    {
        // The base class sets up the page, so the handler can be installed only after this call,
        // and only if there is a page.
        BrowserTest::SetUp();
        if (page)
            page->on_dialog([this](automation::Dialog &dialog) {
                seen << dialog.type() + QLatin1Char(':') + dialog.message();
                dialog.dismiss();
            });
    }
    QStringList seen;
};

TEST_F(DialogsTest, DialogsFromTheTopAndFromAFrameAreDismissedWhileTheClickIsPending)
{
    // The last assignment runs only once both dialogs have been answered, so top.after shows that
    // the click handler reached its end.
    server.add_page("/work.html",
        "<html><body><button onclick=\"alert('경고'); top.answer = prompt('이름?', 'x'); top.after = 1\">"
        "열기</button></body></html>");
    open("/index.html",
        "<html><frameset rows='80,*'><frame name='header' src='/head.html'>"
        "<frame name='work' src='/work.html'></frameset></html>");
    server.add_page("/head.html", "");
    page->frame(QStringLiteral("frame[name=\"work\"]"))
        .role(QStringLiteral("button"), QStringLiteral("열기"))
        .click(5000);
    EXPECT_EQ(seen, (QStringList { QStringLiteral("alert:경고"), QStringLiteral("prompt:이름?") }));
    // A dismissed prompt gives null; had it been accepted with its default, the answer would be
    // 'x'.
    EXPECT_TRUE(eval(QStringLiteral("top.answer === null && top.after === 1")).toBool());

    open("/top.html", "<html><body><button onclick=\"window.answer = confirm('삭제?')\">삭제</button></body></html>");
    page->role(QStringLiteral("button"), QStringLiteral("삭제")).click(5000);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), QStringLiteral("confirm:삭제?"));
    EXPECT_EQ(eval(QStringLiteral("window.answer")).toBool(), false);
}

TEST_F(DialogsTest, DialogDuringAnEvaluationAndWithoutAHandler)
{
    open("/p.html", "<html><body></body></html>");
    EXPECT_EQ(eval(QStringLiteral("confirm('계속?')")).toBool(), false);
    EXPECT_EQ(seen, QStringList { QStringLiteral("confirm:계속?") });
    // An empty function removes the handler, and the prompt below is then dismissed by default.
    page->on_dialog({});
    EXPECT_TRUE(eval(QStringLiteral("prompt('p') === null")).toBool());
}

// What the run reads afterwards: each dialog with the document that opened it, and whether the page
// still shows that document once its frame moved on.
TEST_F(DialogsTest, AnsweredDialogsNameTheDocumentThatOpenedThem)
{
    server.add_page("/notice.html",
        "<html><body><script>alert('처리 실패'); location.replace('/list.html')</script>"
        "</body></html>");
    server.add_page(
        "/list.html", "<html><body><script>alert('목록 알림')</script><a href='#'>사용자 추가</a></body></html>");
    open("/index.html",
        "<html><frameset rows='80,*'><frame name='header' src='/head.html'>"
        "<frame name='work' src='/notice.html'></frameset></html>");
    server.add_page("/head.html", "");
    const automation::DocumentId top = page->top_document();
    // The link stands behind the second alert's script in the list page, so once it is found both
    // dialogs have been answered and the frame has left the notice page.
    page->frame(QStringLiteral("frame[name=\"work\"]"))
        .role(QStringLiteral("link"), QStringLiteral("사용자 추가"))
        .wait_for_element(5000);

    const std::vector<automation::AnsweredDialog> answered = page->answered_dialogs();
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(answered[0].type, QStringLiteral("alert"));
    EXPECT_EQ(answered[0].message, QStringLiteral("처리 실패"));
    EXPECT_EQ(answered[1].message, QStringLiteral("목록 알림"));
    EXPECT_FALSE(answered[0].accepted || answered[1].accepted);
    // The number 0 stands for no known document, so a real one must differ from it.
    EXPECT_NE(answered[0].document, 0u);
    EXPECT_NE(answered[0].document, answered[1].document);
    EXPECT_FALSE(page->shows_document(answered[0].document)); // the frame went on to the list
    EXPECT_TRUE(page->shows_document(answered[1].document));
    EXPECT_TRUE(page->shows_document(top));
    EXPECT_EQ(page->top_document(), top); // a frame's navigation leaves the top document

    // A new top document takes the old one and its frames with it, so neither the old top nor the
    // list page is shown any more.
    open("/other.html", "<html><body></body></html>");
    EXPECT_NE(page->top_document(), top);
    EXPECT_FALSE(page->shows_document(top));
    EXPECT_FALSE(page->shows_document(answered[1].document));
    EXPECT_FALSE(page->shows_document(0));
}

} // namespace

namespace {

TEST_F(DialogsTest, DismissedBeforeUnloadCancelsTheNavigationAndTheDefaultAcceptsIt)
{
    server.add_page("/other.html", "<html><body>other</body></html>");
    open("/stay.html",
        "<html><body><button>gesture</button><script>"
        "addEventListener('beforeunload', e => { e.preventDefault(); e.returnValue = ''; })"
        "</script></body></html>");
    page->role(QStringLiteral("button"), QStringLiteral("gesture")).click(5000); // beforeunload needs one
    // The dismissed dialog keeps the page where it is, and the navigation must say so as a
    // cancellation instead of running into its time limit.
    const Failure cancelled = failure_of([&] { page->navigate(server.qurl("/other.html")); });
    EXPECT_FALSE(cancelled.timeout);
    EXPECT_EQ(cancelled.facts.kind, automation::FailureFacts::Kind::NavigationCancelled)
        << cancelled.message.toStdString();
    // Only the part before the first colon is compared, as the message behind it is not set by
    // this page. value(0) gives an empty string if no dialog was seen, so the check fails cleanly.
    EXPECT_EQ(seen.value(0).section(QLatin1Char(':'), 0, 0), QStringLiteral("beforeunload"));

    EXPECT_EQ(eval(QStringLiteral("location.pathname")).toString(), QStringLiteral("/stay.html"));

    page->on_dialog({}); // without a handler beforeunload is accepted
    // The page is still /stay.html with its listener in place, so the same navigation raises
    // beforeunload again and differs only in the answer.
    page->navigate(server.qurl("/other.html"));
    EXPECT_EQ(eval(QStringLiteral("location.pathname")).toString(), QStringLiteral("/other.html"));
}

} // namespace
