/*
 * Takes the run command from sign-in to shutdown against a fake console, to fix what a stop, an
 * abandon or a failure leaves in the log, the outcome, the observer's events and the fake's call
 * list. StoppableRun holds these together for one run: a test first sets the stop request,
 * observer hooks or scripted failures, then calls it with rows. The hooks fire inside the run, so
 * a test acts at an exact moment instead of waiting for one.
 */
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/registration_run.h"
#include "console/run_command.h"
#include "console_fixture.h"

namespace tavelin::test {
namespace {

using Kind = RunOutcome::Kind;
using Event = std::pair<std::size_t, ItemStatus>;

const QString stop_line = QStringLiteral("중지 요청: 현재 항목을 마친 뒤 로그아웃합니다.");
const QString logout_line = QStringLiteral("✅ 로그아웃 클릭 완료");
const QString stopped_line = QStringLiteral("⏹ 중지됨 (로그아웃 포함)");
// The entry a clicked sign-out link leaves in the fake's call list, by which the tests tell
// whether the run signed out.
const QString logout_click = QStringLiteral("click ") + header + QStringLiteral("링크 \"로그아웃\" 8000");

RowValues row(const QString &name)
{
    return { name, QStringLiteral("192.0.2.10"), QStringLiteral("21"), QStringLiteral("scanner"), QStringLiteral("pw"),
        QStringLiteral("pw") };
}

// Records what the run tells its observer, and lets a test act at any of those moments.
class RecordingObserver final : public RunObserver
{
public:
    void item_status(std::size_t row, ItemStatus status) override
    {
        // The event is stored before the hook runs, so it is on record even if the hook stops or
        // abandons the run.
        events.emplace_back(row, status);
        if (on_status)
            on_status(row, status);
    }
    void items_finished(std::size_t finished, std::size_t total) override
    {
        finished_counts.emplace_back(finished, total);
    }
    void signing_out() override
    {
        ++sign_outs;
        if (on_signing_out)
            on_signing_out();
    }

    std::vector<Event> events;
    std::vector<std::pair<std::size_t, std::size_t>> finished_counts;
    int sign_outs = 0;
    // Both hooks are optional and are tested before use, as calling an empty std::function would
    // throw into the run.
    std::function<void(std::size_t, ItemStatus)> on_status;
    std::function<void()> on_signing_out;

    std::vector<ItemStatus> of_row(std::size_t wanted) const
    {
        std::vector<ItemStatus> statuses;
        for (const auto &[row, status] : events)
            if (row == wanted)
                statuses.push_back(status);
        return statuses;
    }
};

// The run command over a whole run of the fake facility, with a stop request and an observer.
struct StoppableRun
{
    FakeConsole console;
    RecordingLog log;
    StopRequest stop;
    RecordingObserver observer;

    // Sends the rows through prepare_run and run_command with the fake's registration as the work.
    // The stop request and observer are passed by address and live in this object, so they outlast
    // the run.
    RunOutcome operator()(std::vector<RowValues> rows)
    {
        const RunRequest request { { QStringLiteral("127.0.0.1:8080"), QStringLiteral("admin"), QStringLiteral("pw") },
            std::move(rows), false };
        return run_command(prepare_run(request), fake_register(console), log, { &stop, &observer });
    }

    // Counts the fills of the name field, one for each wizard that gets that far.
    qsizetype wizards() const { return console.calls().filter(QStringLiteral("fill ") + name_field).size(); }
    // The lines from the stop request's on.
    QStringList tail_from(const QString &first) const { return log.lines.mid(log.lines.indexOf(first)); }
};

const std::vector<RowValues> four_rows
    = { row(QStringLiteral("하나")), row(QStringLiteral("둘")), row(QStringLiteral("셋")), row(QStringLiteral("넷")) };

// A stop asked for before the run does not cancel it outright: the run signs in, finds the request
// before the first item and signs out again, with all four items not tried.
TEST(RunStop, BeforeTheFirstItemSignsInAndOutAndRegistersNothing)
{
    StoppableRun run;
    run.stop.request();
    const RunOutcome outcome = run(four_rows);

    EXPECT_EQ(outcome.kind, Kind::Stopped);
    EXPECT_EQ(outcome.title, QStringLiteral("중지"));
    EXPECT_EQ(outcome.text, stopped_line + QStringLiteral("\n\n결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 4"));
    EXPECT_EQ(run.wizards(), 0);
    EXPECT_TRUE(run.console.calls().contains(logout_click));
    EXPECT_TRUE(run.console.stopped());
    // Announced by the run itself once signed in, as a Ctrl+C before the run would be.
    EXPECT_EQ(run.tail_from(stop_line),
        (QStringList {
            stop_line, logout_line, stopped_line, QStringLiteral("결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 4") }));
    EXPECT_EQ(run.log.lines.indexOf(stop_line),
        run.log.lines.indexOf(QStringLiteral("주소록 준비 완료(사용자 추가 링크 확인)")) + 1);
}

// The request falls while the second item is in its wizard. That item must still be finished and
// counted, and the two after it are reported as not tried.
TEST(RunStop, DuringTheSecondOfFourItemsEndsAfterItsRefreshWithTheSignOut)
{
    StoppableRun run;
    // The window's way: the press logs the request at once, mid-wizard; the run finishes the item.
    run.observer.on_status = [&](std::size_t row, ItemStatus status) {
        // Taking the announcement makes the hook the one to log the stop line, and the run must
        // not log it again, which the count of 1 below checks. Row 2 is the second item, as row 1
        // holds only a port.
        if (row == 2 && status == ItemStatus::InProgress && run.stop.request() && run.stop.take_announcement())
            run.log.log(stop_line);
    };
    // An empty request row is not collected: the observer names request rows.
    const RunOutcome outcome = run({ four_rows[0], RowValues { {}, {}, QStringLiteral("21"), {}, {}, {} }, four_rows[1],
        four_rows[2], four_rows[3] });

    EXPECT_EQ(outcome.kind, Kind::Stopped);
    EXPECT_EQ(outcome.text, stopped_line + QStringLiteral("\n\n결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 2"));
    EXPECT_EQ(run.wizards(), 2);
    const QStringList tail = run.tail_from(stop_line);
    ASSERT_GE(tail.size(), 4);
    EXPECT_EQ(tail.mid(tail.size() - 4),
        (QStringList { QStringLiteral("✅ '완료' 메시지 감지"), logout_line, stopped_line,
            QStringLiteral("결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 2") }));
    EXPECT_EQ(tail.count(stop_line), 1);
    // The shutdown order: context, browser, then the facility itself.
    EXPECT_EQ(run.console.calls().mid(run.console.calls().size() - 3),
        (QStringList { QStringLiteral("context.close"), QStringLiteral("browser.close"), QStringLiteral("stop") }));
    EXPECT_TRUE(run.console.calls().contains(logout_click));

    using S = ItemStatus;
    // Rows 3 and 4 get a single NotTried without InProgress, and row 1, which gave no item, gets
    // no event.
    EXPECT_EQ(run.observer.events,
        (std::vector<Event> { { 0, S::InProgress }, { 0, S::Registered }, { 2, S::InProgress }, { 2, S::Registered },
            { 3, S::NotTried }, { 4, S::NotTried } }));
    // The total is the 4 collected items, not the 5 rows, and items not tried do not raise the
    // finished count.
    EXPECT_EQ(run.observer.finished_counts, (std::vector<std::pair<std::size_t, std::size_t>> { { 1, 4 }, { 2, 4 } }));
    std::vector<std::size_t> rows;
    for (const ItemOutcome &item : outcome.items)
        rows.push_back(item.row);
    EXPECT_EQ(rows, (std::vector<std::size_t> { 0, 2, 3, 4 }));
}

// Nothing is left to skip and all 4 items are registered, yet the outcome is Stopped because the
// request came before the sign-out.
TEST(RunStop, DuringTheLastItemStillMakesAStoppedRun)
{
    StoppableRun run;
    run.observer.on_status = [&](std::size_t row, ItemStatus status) {
        if (row == 3 && status == ItemStatus::InProgress)
            run.stop.request();
    };
    const RunOutcome outcome = run(four_rows);
    EXPECT_EQ(outcome.kind, Kind::Stopped);
    EXPECT_EQ(outcome.result_line(), QStringLiteral("결과: 등록됨 4, 확인 필요 0, 실패 0, 미시도 0"));
    // The hook did not log the request itself, so the run announces it, right before signing out.
    EXPECT_EQ(run.tail_from(stop_line).first(2), (QStringList { stop_line, logout_line }));
}

// Once signing_out has been told, a request comes too late to matter: it is recorded, but no stop
// line is logged and the outcome is Success.
TEST(RunStop, DuringTheSignOutChangesNothing)
{
    StoppableRun run;
    run.observer.on_signing_out = [&] { run.stop.request(); };
    const RunOutcome outcome = run(four_rows);

    EXPECT_EQ(run.observer.sign_outs, 1);
    EXPECT_TRUE(run.stop.requested());
    EXPECT_EQ(outcome.kind, Kind::Success);
    EXPECT_FALSE(run.log.lines.contains(stop_line));
    EXPECT_EQ(run.log.lines.last(2),
        (QStringList { QStringLiteral("✅ 전체 완료 (로그아웃 포함)"),
            QStringLiteral("결과: 등록됨 4, 확인 필요 0, 실패 0, 미시도 0") }));
}

// An abandon does not cut off the item in hand: row 1 is still registered, giving 2 registered and
// 2 not tried. The run then ends without the sign-out click, though the fake is still shut down.
TEST(RunStop, AbandonedRunEndsAtTheNextItemWithoutSigningOut)
{
    StoppableRun run;
    run.observer.on_status = [&](std::size_t row, ItemStatus status) {
        if (row == 1 && status == ItemStatus::InProgress)
            run.stop.abandon();
    };
    const RunOutcome outcome = run(four_rows);

    EXPECT_EQ(outcome.kind, Kind::Stopped);
    EXPECT_EQ(outcome.text,
        QStringLiteral(
            "⏹ 즉시 중지됨 (로그아웃하지 않음)\n\n결과: 등록됨 2, 확인 필요 0, 실패 0, "
            "미시도 "
            "2"));
    EXPECT_FALSE(run.console.calls().contains(logout_click));
    EXPECT_TRUE(run.console.stopped());
    EXPECT_FALSE(run.log.lines.join(QLatin1Char('\n')).contains(QStringLiteral("❌")));
}

// A signal ends the run at once: its own line says so, once, and the stop-after-the-item line that
// would promise a sign-out is never logged.
TEST(RunStop, AnAbandonWithItsOwnLineLogsThatLineInsteadOfTheStopLine)
{
    const QString ended = QStringLiteral("중단 요청(SIGTERM): 즉시 끝냅니다");
    // Abandoned outright, or after an ordinary request. With the request first, the stop line is
    // expected once as well; the abandon's own line comes once either way, ahead of the final
    // stopped line.
    for (const bool asked_first : { false, true }) {
        StoppableRun run;
        run.observer.on_status = [&](std::size_t row, ItemStatus status) {
            if (row != 1 || status != ItemStatus::InProgress)
                return;
            if (asked_first)
                run.stop.request();
            run.stop.abandon(&ended);
        };
        const RunOutcome outcome = run(four_rows);

        EXPECT_EQ(outcome.kind, Kind::Stopped) << asked_first;
        EXPECT_EQ(run.log.lines.count(ended), 1) << asked_first;
        EXPECT_EQ(run.log.lines.count(stop_line), asked_first ? 1 : 0) << asked_first;
        EXPECT_LT(run.log.lines.indexOf(ended),
            run.log.lines.indexOf(QStringLiteral("⏹ 즉시 중지됨 (로그아웃하지 않음)")));
        EXPECT_FALSE(run.console.calls().contains(logout_click)) << asked_first;
    }
}

// script sets up the fake's failures. per_row lists, by request row, the statuses the observer
// must be told, the last of which must also be the row's status in the outcome.
struct LiveCase
{
    const char *what;
    std::function<void(FakeConsole &)> script;
    std::vector<std::vector<ItemStatus>> per_row;
};

TEST(RunStop, EveryRowsStatusIsToldAsItHappens)
{
    using S = ItemStatus;
    const std::vector<LiveCase> cases = {
        { "all registered", [](FakeConsole &) {},
            { { S::InProgress, S::Registered }, { S::InProgress, S::Registered }, { S::InProgress, S::Registered } } },
        { "second fails in its wizard",
            [](FakeConsole &console) {
                // The 2 picks the second fill of the name field, so the first row goes through and
                // the third is not tried.
                console.fail(QStringLiteral("fill"), name_field, FakeConsole::Failure::Timeout, 2);
            },
            { { S::InProgress, S::Registered }, { S::InProgress, S::Failed }, { S::NotTried } } },
        { "refresh after the first fails",
            [](FakeConsole &console) {
                // Neither the completion text nor the third wait for the add-user link succeeds,
                // so the first item's result stays open: NeedsCheck, not Failed, and the run goes
                // no further.
                console.fail(QStringLiteral("wait_for_element"), work + QStringLiteral("텍스트 /완료/"));
                console.fail(QStringLiteral("wait_for_element"), work_link(QStringLiteral("사용자 추가")),
                    FakeConsole::Failure::Timeout, 3);
            },
            { { S::InProgress, S::NeedsCheck }, { S::NotTried }, { S::NotTried } } },
    };
    for (const LiveCase &c : cases) {
        StoppableRun run;
        c.script(run.console);
        const RunOutcome outcome = run({ four_rows[0], four_rows[1], four_rows[2] });
        for (std::size_t r = 0; r < c.per_row.size(); ++r)
            EXPECT_EQ(run.observer.of_row(r), c.per_row[r]) << c.what << ", row " << r;
        for (std::size_t r = 0; r < c.per_row.size(); ++r)
            EXPECT_EQ(outcome.items[r].status, c.per_row[r].back()) << c.what << ", row " << r;
    }
}

// A picture needs both a failure and an open page. A failed launch has no page, and success, a
// stop and an abandon do not count as failures.
TEST(RunCommandScreenshot, IsTakenOnlyWhenTheRunFailsAfterThePageOpened)
{
    struct Case
    {
        const char *what;
        std::function<void(StoppableRun &)> script;
        bool wanted;
    };
    const std::vector<Case> cases = {
        { "wizard fails", [](StoppableRun &run) { run.console.fail(QStringLiteral("fill"), name_field); }, true },
        { "sign-in times out",
            [](StoppableRun &run) {
                run.console.fail(QStringLiteral("click"), header + QStringLiteral("링크 \"로그인\""));
            },
            true },
        { "launch fails",
            [](StoppableRun &run) {
                run.console.fail(
                    QStringLiteral("launch"), QStringLiteral("/usr/bin/chromium"), FakeConsole::Failure::Error);
            },
            false },
        { "success", [](StoppableRun &) {}, false },
        { "stopped", [](StoppableRun &run) { run.stop.request(); }, false },
        { "abandoned",
            [](StoppableRun &run) {
                // The fill is scripted to fail as well, but an abandoned run must still give no
                // picture.
                run.stop.abandon();
                run.console.fail(QStringLiteral("fill"), name_field);
            },
            false },
    };
    for (const Case &c : cases) {
        StoppableRun run;
        c.script(run);
        const RunOutcome outcome = run({ four_rows[0], four_rows[1] });
        EXPECT_EQ(!outcome.failure_screenshot.isEmpty(), c.wanted) << c.what;
        EXPECT_EQ(outcome.failed_at.isValid(), c.wanted) << c.what;
        // The first picture is read below, so the test must end here if it is missing.
        ASSERT_EQ(run.console.screenshots.size(), c.wanted ? 1u : 0u) << c.what;
        // The request holds pw five times: as admin password, and as password and confirmation in
        // two rows, 1 + 2 * 2.
        if (c.wanted) {
            // Every secret of the run is handed over to be kept out of the picture.
            EXPECT_EQ(run.console.screenshots[0],
                (QStringList { QStringLiteral("pw"), QStringLiteral("pw"), QStringLiteral("pw"), QStringLiteral("pw"),
                    QStringLiteral("pw") }))
                << c.what;
            EXPECT_TRUE(run.console.calls().last() == QStringLiteral("stop")) << c.what;
        }
    }
}

// The fake returns no image and reports a secret in view. The outcome then has neither picture nor
// failure time, and the log says why, once.
TEST(RunCommandScreenshot, APictureRefusedForASecretInViewIsSaidInTheLog)
{
    StoppableRun run;
    run.console.screenshot_png.clear();
    run.console.screenshot_secret_in_view = true;
    run.console.fail(QStringLiteral("fill"), name_field);
    const RunOutcome outcome = run({ four_rows[0] });
    EXPECT_TRUE(outcome.failure_screenshot.isEmpty());
    EXPECT_FALSE(outcome.failed_at.isValid());
    EXPECT_EQ(run.log.lines.count(QStringLiteral("화면에 암호가 보여 실패 당시 화면을 저장하지 않았습니다")), 1);
}

// For errors that mean the printer could not be reached, a hint goes into the log right before the
// failure line and to the top of the outcome's text. An aborted load or an invalid URL says
// nothing about the network, so those get the failure line alone.
TEST(RunCommandHints, AnUnreachablePrinterIsNamedBeforeTheOutcomeAndInTheBox)
{
    const QString url = QStringLiteral("http://127.0.0.1:8080/web/guest/ko/websys/webArch/mainFrame.cgi");
    const QString hint
        = QStringLiteral("주의: 프린터 127.0.0.1:8080에 연결할 수 없습니다. 주소·포트와 네트워크를 확인하세요.");
    const std::vector<std::pair<QString, bool>> cases = {
        { QStringLiteral("net::ERR_CONNECTION_REFUSED"), true },
        { QStringLiteral("net::ERR_CONNECTION_RESET"), true },
        { QStringLiteral("net::ERR_NAME_NOT_RESOLVED"), true },
        { QStringLiteral("net::ERR_ADDRESS_UNREACHABLE"), true },
        { QStringLiteral("net::ERR_CONNECTION_TIMED_OUT"), true },
        { QStringLiteral("net::ERR_ABORTED"), false },
        { QStringLiteral("net::ERR_INVALID_URL"), false },
    };
    for (const auto &[error, unreachable] : cases) {
        StoppableRun run;
        const QString message = QStringLiteral("페이지를 열지 못했습니다(%1): %2").arg(error, url);
        run.console.fail_with_message(QStringLiteral("navigate"), url + QStringLiteral(" domcontentloaded"), message);
        const RunOutcome outcome = run({ four_rows[0] });

        const QString failure_line = QStringLiteral("❌ 오류: ") + message;
        ASSERT_TRUE(run.log.lines.contains(failure_line)) << error.toStdString();
        if (unreachable) {
            // A missing hint gives -1 + 1 = 0, which cannot match by chance, as the opening lines
            // hold the log's first places.
            EXPECT_EQ(run.log.lines.indexOf(hint) + 1, run.log.lines.indexOf(failure_line)) << error.toStdString();
            EXPECT_EQ(outcome.text,
                hint + QStringLiteral("\n\n") + message
                    + QStringLiteral("\n\n결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 1"));
        } else {
            EXPECT_FALSE(run.log.lines.contains(hint)) << error.toStdString();
            EXPECT_FALSE(outcome.text.contains(hint)) << error.toStdString();
        }
    }
}

} // namespace
} // namespace tavelin::test
