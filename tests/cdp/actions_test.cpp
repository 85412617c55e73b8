/*
 * Runs the automation's element actions on small pages in a browser and judges them by what the
 * page itself went through. A test typically gives `open` a path and some HTML, acts on an element
 * found through `page`, then reads the page's state back with `eval`. Expected failures run inside
 * failure_of, whose result carries the facts and the message to compare. Pages that check event
 * order embed the shared recorder script, and its list has to be emptied just before the step
 * under test.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>

#include <QJsonArray>
#include <httplib.h>

#include "browser_fixture.h"

using namespace tavelin;

namespace {

// Each listed event is recorded on the element as "type:target" in window.events. Not `select`:
// select() queues its event as a task, so where it lands among the others depends on timing.
const char *event_recorder = R"(<script>
window.events = [];
for (const type of ['focus', 'blur', 'beforeinput', 'input', 'change', 'keydown', 'keyup', 'keypress'])
  document.addEventListener(type, e => events.push(type + ':' + (e.target.id || e.target.nodeName) +
      (e.inputType ? ':' + e.inputType : '')), true);
</script>)";

class ActionsTest : public test::BrowserTest
{
protected:
    // Works only on a page that embeds event_recorder, in recording order. Reading does not empty
    // the list, so a test sets events.length to 0 itself before the step it wants to see.
    QStringList events()
    {
        QStringList list;
        for (const QJsonValue value : eval(QStringLiteral("events")).toArray())
            list << value.toString();
        return list;
    }
};

// Goes through three steps on the same field: replacing its text, leaving it with Tab, and
// emptying it after the focus was elsewhere. The change event has to wait for the second step, as
// it does for a person typing.
TEST_F(ActionsTest, FillThenTabCommitsTheChangeInTheOrderThePageExpects)
{
    open("/form.html",
        std::string("<html><body><input id=name value=old><input id=next>") + event_recorder + "</body></html>");
    automation::ElementReference name = page->css(QStringLiteral("#name"));
    name.click(5000);
    // Drops the events of the click, so the list that follows holds the fill's alone. The field
    // already has the focus, which is why no focus event is expected either.
    eval(QStringLiteral("events.length = 0"));
    name.fill(QStringLiteral("새 이름"), 5000);
    EXPECT_EQ(name.read_input_value(), QStringLiteral("새 이름"));
    const QStringList filled = events();
    // The old text is replaced in one insertion: no separate deletion and no key events appear.
    EXPECT_EQ(filled,
        (QStringList { QStringLiteral("beforeinput:name:insertText"), QStringLiteral("input:name:insertText") }));

    eval(QStringLiteral("events.length = 0"));
    page->press(QStringLiteral("Tab"));
    QStringList tabbed = events();
    tabbed.removeAll(QStringLiteral("select:name")); // the fill's, when it came later still
    // The Tab key is pressed in one field and released in the other, because the focus moves
    // between keydown and keyup. The change event comes before the blur.
    EXPECT_EQ(tabbed,
        (QStringList { QStringLiteral("keydown:name"), QStringLiteral("change:name"), QStringLiteral("blur:name"),
            QStringLiteral("focus:next"), QStringLiteral("keyup:next") }));

    eval(QStringLiteral("events.length = 0"));
    // Takes the focus away from `name`, so that the next fill has to focus it again; that focus
    // event marks where the slice below begins.
    page->css(QStringLiteral("#next")).fill(QString(), 5000);
    name.fill(QString(), 5000);
    EXPECT_EQ(name.read_input_value(), QString());
    const QStringList emptied = events();
    // Everything up to and including the focus event is cut off. Emptying a field goes through a
    // forward delete key, so here keydown and keyup frame the input events, unlike the insertion
    // of text above.
    EXPECT_EQ(emptied.mid(emptied.indexOf(QStringLiteral("focus:name")) + 1),
        (QStringList { QStringLiteral("keydown:name"), QStringLiteral("beforeinput:name:deleteContentForward"),
            QStringLiteral("input:name:deleteContentForward"), QStringLiteral("keyup:name") }));
}

// The key goes out in the text's round trip and the read-back comes after what the page did on
// leaving the field: a blur handler that rewrites the value is seen.
TEST_F(ActionsTest, FillAndLeaveCommitsWithTheKeyAndReadsWhatTheBlurLeft)
{
    open("/leave.html",
        std::string("<html><body><input id=name onblur='this.value = this.value.trim() + \"!\"'><input id=next>")
            + event_recorder + "</body></html>");
    const automation::ElementReference name = page->css(QStringLiteral("#name"));
    name.click(5000);
    eval(QStringLiteral("events.length = 0"));
    // The blur handler trims "  새 이름 " and appends "!", so the expected "새 이름!" can be read only
    // after the field was left; a read before that would return the text as typed.
    EXPECT_EQ(
        name.fill_and_leave(QStringLiteral("  새 이름 "), QStringLiteral("Tab"), 5000), QStringLiteral("새 이름!"));
    QStringList seen = events();
    EXPECT_EQ(seen,
        (QStringList { QStringLiteral("beforeinput:name:insertText"), QStringLiteral("input:name:insertText"),
            QStringLiteral("keydown:name"), QStringLiteral("change:name"), QStringLiteral("blur:name"),
            QStringLiteral("focus:next"), QStringLiteral("keyup:next") }));

    eval(QStringLiteral("events.length = 0"));
    // The second round starts from "새 이름!" with the focus on the other field. The text is deleted,
    // and the blur handler then makes "!" out of the empty value.
    EXPECT_EQ(name.fill_and_leave(QString(), QStringLiteral("Tab"), 5000), QStringLiteral("!"));
    seen = events();
    // The first keyup on `name` belongs to the delete key, so the comparison starts where the
    // deletion ends and checks that the Tab follows it in full order.
    EXPECT_EQ(seen.mid(seen.indexOf(QStringLiteral("keyup:name"))),
        (QStringList { QStringLiteral("keyup:name"), QStringLiteral("keydown:name"), QStringLiteral("change:name"),
            QStringLiteral("blur:name"), QStringLiteral("focus:next"), QStringLiteral("keyup:next") }));
}

// What the element is rules the action out, so both failures must name their kind and must not be
// reported as timeouts, although each call was given 2000 ms.
TEST_F(ActionsTest, FillAndInputValueRefuseWhatIsNotAField)
{
    open("/bad.html", "<html><body><input id=file type=file><div id=d>text</div></body></html>");
    const Failure file = failure_of([&] { page->css(QStringLiteral("#file")).fill(QStringLiteral("x"), 2000); });
    EXPECT_FALSE(file.timeout);
    EXPECT_EQ(file.facts.kind, automation::FailureFacts::Kind::NotFillable);
    EXPECT_EQ(file.facts.target, QStringLiteral("요소 #file"));
    EXPECT_TRUE(file.facts.detail.contains(QStringLiteral("\"file\""))) << file.message.toStdString();
    const Failure div = failure_of([&] { page->css(QStringLiteral("#d")).read_input_value(2000); });
    EXPECT_FALSE(div.timeout);
    EXPECT_EQ(div.facts.kind, automation::FailureFacts::Kind::NotReadable);
    EXPECT_EQ(div.facts.operation, QStringLiteral("read_input_value"));
}

// A readonly field may still become editable, so the fill keeps trying and ends in a timeout after
// 1500 ms. The message built at that point must name the reason without repeating the text that
// was to be typed.
TEST_F(ActionsTest, FillNeverPutsTheValueIntoItsMessage)
{
    open("/ro.html", "<html><body><input id=pw type=password readonly></body></html>");
    const Failure failure
        = failure_of([&] { page->css(QStringLiteral("#pw")).fill(QStringLiteral("s3cr3t-pw"), 1500); });
    EXPECT_TRUE(failure.timeout);
    EXPECT_FALSE(failure.message.contains(QStringLiteral("s3cr3t-pw")));
    EXPECT_EQ(failure.facts.last_reason, automation::FailureFacts::Reason::NotEditable)
        << failure.message.toStdString();
}

TEST_F(ActionsTest, CheckClicksOnlyWhenUncheckedAndVerifiesTheState)
{
    // The first radio button counts its clicks in window.n. The checkbox returns false from its
    // click handler, which makes the browser undo the tick.
    open("/radio.html",
        "<html><body>"
        "<label><input type=radio name=p id=ftp onclick='window.n=(window.n||0)+1'>FTP</label>"
        "<label><input type=radio name=p id=smb>SMB</label>"
        "<input type=checkbox id=stuck onclick='return false'></body></html>");
    const automation::ElementReference ftp = page->role(QStringLiteral("radio"), QStringLiteral("FTP"));
    ftp.check(5000);
    ftp.check(5000);
    // The second check finds the button already chosen and must not click: a count of 2 would mean
    // it did.
    EXPECT_EQ(eval(QStringLiteral("window.n")).toInt(), 1);
    EXPECT_TRUE(eval(QStringLiteral("document.querySelector('#ftp').checked")).toBool());
    // The click arrives but the box stays empty, so the failure must say that the state did not
    // change instead of waiting out the 3000 ms.
    const Failure stuck = failure_of([&] { page->css(QStringLiteral("#stuck")).check(3000); });
    EXPECT_FALSE(stuck.timeout);
    EXPECT_EQ(stuck.facts.kind, automation::FailureFacts::Kind::CheckUnchanged) << stuck.message.toStdString();
    EXPECT_EQ(stuck.facts.operation, QStringLiteral("check"));
}

// The button is added 300 ms after the page's script runs, so the click may start with nothing to
// find and has to look again within its limit. window.done becomes 1 only through the button's own
// handler.
TEST_F(ActionsTest, ClickWaitsForALateElementThenClicksIt)
{
    open("/late.html",
        "<html><body><script>setTimeout(() => { const b = document.createElement('button');"
        "b.textContent = '늦게'; b.onclick = () => window.done = 1; document.body.append(b); }, 300)"
        "</script></body></html>");
    page->role(QStringLiteral("button"), QStringLiteral("늦게")).click(5000);
    EXPECT_EQ(eval(QStringLiteral("window.done")).toInt(), 1);
}

struct NotActionable
{
    // Becomes the ending of the test's name, so GoogleTest needs it unique and made of letters,
    // digits and underscores only.
    const char *name;
    // Must contain an element with id `t` and set window.clicked when a click gets through;
    // without that the check for a stray click would prove nothing.
    const char *body;
    automation::FailureFacts::Reason last_reason;
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const NotActionable &c, std::ostream *os) { *os << c.name; }
};

class NotActionableTest : public ActionsTest, public ::testing::WithParamInterface<NotActionable>
{
};

TEST_P(NotActionableTest, ClickTimesOutNamingTheLastReasonAndNeverClicks)
{
    open("/t.html", std::string("<html><body>") + GetParam().body + "</body></html>");
    const Failure failure = failure_of([&] { page->css(QStringLiteral("#t")).click(1500); });
    EXPECT_TRUE(failure.timeout);
    EXPECT_EQ(failure.facts.operation, QStringLiteral("click"));
    EXPECT_EQ(failure.facts.limit_ms, 1500);
    EXPECT_EQ(failure.facts.target, QStringLiteral("요소 #t"));
    // The latest reason is named, even when the limit ran out in the pause before the next attempt.
    EXPECT_EQ(failure.facts.last_reason, GetParam().last_reason) << failure.message.toStdString();
    // Message and facts must agree: the first line of the message is exactly the headline made
    // from these facts.
    EXPECT_EQ(failure.message.section(QLatin1Char('\n'), 0, 0), automation::failure_headline(failure.facts));
    // A timeout alone is not enough, since an earlier attempt could have clicked and then failed.
    // The `!!` turns an unset window.clicked into a plain false.
    EXPECT_FALSE(eval(QStringLiteral("!!window.clicked")).toBool());
}

// Each case keeps the click away in its own way. `disabled_through_label` aims at a span whose
// enclosing button is disabled, so the state has to be found on an ancestor. `covered` lays a
// fixed sheet over the whole window. `moving` shifts the button by 5 px per animation frame,
// starting over at 300, so it does not come to rest. `zero_size` is an empty span without any
// area, which counts as hidden.
INSTANTIATE_TEST_SUITE_P(Reasons, NotActionableTest,
    ::testing::Values(
        NotActionable { "hidden", "<button id=t style='display:none' onclick='window.clicked=1'>x</button>",
            automation::FailureFacts::Reason::Hidden },
        NotActionable { "disabled", "<button id=t disabled onclick='window.clicked=1'>x</button>",
            automation::FailureFacts::Reason::Disabled },
        NotActionable { "disabled_through_label",
            "<button disabled onclick='window.clicked=1'><span id=t>inner</span></button>",
            automation::FailureFacts::Reason::Disabled },
        NotActionable { "covered",
            "<button id=t onclick='window.clicked=1'>x</button><div id=cover style='position:fixed;"
            "inset:0;background:#fff'></div>",
            automation::FailureFacts::Reason::Covered },
        NotActionable { "moving",
            "<button id=t style='position:relative' onclick='window.clicked=1'>x</button><script>"
            "let x=0; (function move(){ t.style.left = (x = (x + 5) % 300) + 'px'; "
            "requestAnimationFrame(move); })()</script>",
            automation::FailureFacts::Reason::NotStable },
        NotActionable {
            "zero_size", "<span id=t onclick='window.clicked=1'></span>", automation::FailureFacts::Reason::Hidden }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ActionsTest, WaitsReportHiddenElementsAndStrictViolationsComeAtOnce)
{
    // The hidden element is shown 4000 ms after the script runs: too late for the 1500 ms wait,
    // which has to fail, and in time for the 10000 ms wait after it, which has to succeed on the
    // same element.
    open("/w.html",
        "<html><body><div id=x style='display:none'>숨김</div><p class=a>1</p><p class=a>2</p>"
        "<script>setTimeout(() => document.querySelector('#x').style.display = 'block', 4000)</script></body></html>");
    const Failure hidden = failure_of([&] { page->css(QStringLiteral("#x")).wait_for_element(1500); });
    EXPECT_TRUE(hidden.timeout);
    EXPECT_EQ(hidden.facts.last_reason, automation::FailureFacts::Reason::Hidden) << hidden.message.toStdString();
    EXPECT_EQ(hidden.facts.limit_ms, 1500);
    // The message shows the element that was found but not visible; its style attribute is left
    // out of the excerpt.
    EXPECT_TRUE(hidden.message.contains(QStringLiteral("<div id=\"x\">숨김</div>"))) << hidden.message.toStdString();
    page->css(QStringLiteral("#x")).wait_until_visible(10000);

    // Two matches are an error in the selector that waiting is not expected to cure, so the
    // failure is timed: it must come in under 2000 ms although the wait was allowed 5000.
    const auto start = std::chrono::steady_clock::now();
    const Failure strict = failure_of([&] { page->css(QStringLiteral(".a")).wait_for_element(5000); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_FALSE(strict.timeout);
    EXPECT_EQ(strict.facts.kind, automation::FailureFacts::Kind::Ambiguous);
    EXPECT_EQ(strict.facts.count, 2);
    EXPECT_EQ(strict.facts.target, QStringLiteral("요소 .a"));
    // The matches are listed one to a line, in document order and numbered from 1.
    EXPECT_TRUE(strict.message.contains(QStringLiteral("\n  1) <p class=\"a\">1</p>\n  2) <p class=\"a\">2</p>\n")))
        << strict.message.toStdString();
}

// The wait hears of the change from the page itself: an element shown in a frame for a moment only
// is seen. It is deep in the document and goes again within the task that showed it, after the
// microtasks that tell the page's observers of it, so that no timed look of the page can see it at
// all. It comes late enough for the wait to be under way on a slow machine.
TEST_F(ActionsTest, WaitInAFrameSeesAnElementThatIsThereOnlyForAMoment)
{
    server.add_page("/blink.html",
        "<html><body><div><section id=deep></section></div><script>setTimeout(async () => {"
        "const p = document.createElement('p'); p.id = 'blink'; p.textContent = '잠깐';"
        "document.getElementById('deep').append(p); for (let i = 0; i < 1000; ++i) await null; p.remove(); }, 2000)"
        "</script></body></html>");
    open("/blink-frames.html",
        "<html><frameset rows='20,*'><frame name='header' src='about:blank'>"
        "<frame name='work' src='/blink.html'></frameset></html>");
    // The element lives in the frame's document and not in the top one, so the wait has to watch
    // the page inside the frame.
    const automation::FrameReference work = page->frame(QStringLiteral("frame[name=\"work\"]"));
    // By the time the wait returns the element is gone again, so the absence of a failure is all
    // that can be checked.
    EXPECT_FALSE(failure_of([&] { work.css(QStringLiteral("#blink")).wait_for_element(10000); }).thrown);
}

TEST_F(ActionsTest, ClickThatNavigatesTheWorkFrameReturnsAfterTheNewDocumentCommitted)
{
    server.add_page("/next.html", "<html><body><p id=arrived>다음</p></body></html>", "text/html; charset=utf-8", 500);
    server.add_page("/work.html", "<html><body><a href='/next.html'>다음으로 이동</a></body></html>");
    open("/index.html",
        "<html><frameset rows='20,*'><frame name='header' src='about:blank'>"
        "<frame name='work' src='/work.html'></frameset></html>");
    automation::FrameReference work = page->frame(QStringLiteral("frame[name=\"work\"]"));
    work.role(QStringLiteral("link"), QStringLiteral("다음으로 이동")).click(5000);
    // No wait stands between the click and this look: a click that returned before the navigation
    // was through would still find /work.html here.
    EXPECT_TRUE(eval(QStringLiteral("frames['work'].location.pathname")).toString() == QStringLiteral("/next.html"));
}

} // namespace

namespace {

TEST_F(ActionsTest, ReadsRetryAcrossReloads)
{
    // The page reloads itself 100 ms after each load, three times; the reads go on from the first load
    // until a few have read the last one, so reloads land between and during them.
    constexpr int reloads = 3;
    // Shared with the handler: the server outlives this body when an assertion ends it early.
    const auto loads = std::make_shared<std::atomic<int>>(0);
    server.add_handler("/reloading.html", [loads](const httplib::Request &, httplib::Response &response) {
        // The counter rises before the comparison, so loads 1, 2 and 3 carry the reload script and
        // load 4 does not, which ends the chain.
        const bool again = ++*loads <= reloads;
        response.set_content(std::string("<html><body><input id=f value=v>")
                + (again ? "<script>setTimeout(() => location.reload(), 100)</script>" : "") + "</body></html>",
            "text/html");
    });
    page->navigate(server.qurl("/reloading.html"));
    // Taken before the first read. If all four loads were already over by now, the reads would
    // have met no reload and the test would show nothing; the check after the loop catches that.
    const int loads_at_first_read = loads->load();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int reads = 0;
    int reads_of_the_last_load = 0;
    // Both counts have to be reached: 15 reads in all, so that some fall among the reloads, and 3
    // of them started after the last load was requested.
    while (reads < 15 || reads_of_the_last_load < 3) {
        // Sampled before the read, so a read during which the last request came in does not count
        // towards the final three.
        const bool last_load = loads->load() > reloads;
        ASSERT_EQ(page->css(QStringLiteral("#f")).read_input_value(5000), QStringLiteral("v")) << "read " << reads;
        ++reads;
        if (last_load)
            ++reads_of_the_last_load;
        // Ends the loop after 20 seconds if the chain of reloads breaks off, and tells how many
        // loads there were; otherwise the second count might stay short forever.
        ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the page stopped after " << loads->load() << " loads";
    }
    EXPECT_LE(loads_at_first_read, reloads) << "every reload was over before the reads began";
    // Exactly four loads: the reads must not cause a navigation of their own, nor may a reload go
    // missing.
    EXPECT_EQ(loads->load(), reloads + 1);
    // The browser's own navigation entry says how the current document was reached, which confirms
    // that the last one came from a reload.
    EXPECT_EQ(eval(QStringLiteral("performance.getEntriesByType('navigation')[0].type")).toString(),
        QStringLiteral("reload"));
}

TEST_F(ActionsTest, ANavigatingClickIsSentOnce)
{
    std::atomic<int> arrivals { 0 };
    server.add_handler("/next.html", [&](const httplib::Request &, httplib::Response &response) {
        ++arrivals;
        response.set_content("<html><body>next</body></html>", "text/html");
    });
    // The page leaves on mousedown, while the release of the button is still to come. A click that
    // took the vanished page for a failed attempt and started over could request /next.html again,
    // and the count of arrivals would show it.
    open("/go.html", "<html><body><button onmousedown=\"location.href='/next.html'\">이동</button></body></html>");
    page->role(QStringLiteral("button"), QStringLiteral("이동")).click(5000);
    EXPECT_EQ(eval(QStringLiteral("location.pathname")).toString(), QStringLiteral("/next.html"));
    EXPECT_EQ(arrivals.load(), 1);
}

} // namespace
