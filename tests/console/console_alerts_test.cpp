/*
 * Runs the registration command against the scripted fake console and checks how JavaScript
 * dialogs are logged and when an alert decides an item's status. Each test scripts dialogs and
 * failures on a fresh AlertRun, calls it once, then reads the outcome, the log and the fake's
 * records. Of the two parameterised suites, one raises dialogs while the steps succeed, and the
 * other also makes a step fail and looks for the alert in the failure text.
 */
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "console/run_command.h"
#include "console_fixture.h"

// What the console says in its JavaScript dialogs, as the run logs it and as it decides an item.
namespace tavelin::test {
namespace {

using Status = ItemStatus;

// The fake compares these strings exactly with the descriptions it builds from the queries, so one
// differing character would leave a scripted dialog or failure unused.
const QString next_button = work_button(QStringLiteral("다음으로 이동"));
const QString confirm_button = work_button(QStringLiteral("확인"));
const QString ready_link = work_link(QStringLiteral("사용자 추가"));
const QString ftp_radio = work + QStringLiteral("라디오 버튼 \"FTP\"");
// The suffix (정확히) belongs to the description of a query that asks for an exact match.
const QString ftp_text = work + QStringLiteral("텍스트 \"FTP\"(정확히)");

const QString full = QStringLiteral("오류: 주소록이 가득 찼습니다…");
const QString rejected = QStringLiteral("이 이름은 등록할 수 없습니다.");

RowValues row(const QString &name)
{
    return { name, QStringLiteral("192.0.2.10"), QStringLiteral("21"), QStringLiteral("scanner"), QStringLiteral("pw"),
        QStringLiteral("pw") };
}

// One run over three rows. The whole run happens inside operator(), so the console has to be
// scripted before the call.
struct AlertRun
{
    FakeConsole console;
    RecordingLog log;

    RunOutcome operator()()
    {
        return run_command(
            prepare_run({ { QStringLiteral("127.0.0.1:8080"), QStringLiteral("admin"), QStringLiteral("secret") },
                { row(QStringLiteral("첫째")), row(QStringLiteral("둘째")), row(QStringLiteral("셋째")) }, false }),
            fake_register(console), log);
    }
};

std::vector<Status> statuses_of(const RunOutcome &outcome)
{
    std::vector<Status> statuses;
    for (const ItemOutcome &item : outcome.items)
        statuses.push_back(item.status);
    return statuses;
}

// The opener is a new document, by the default of ScriptedDialog; only whether it stays varies.
ScriptedDialog alert(const QString &message, bool opener_stays)
{
    return { QStringLiteral("alert"), message, opener_stays };
}

TEST(ConsoleAlerts, EveryDialogIsLoggedAsItIsDismissedItsTextShownAsPageTextAndCut)
{
    // This is 304 QChars but 303 characters, because the emoji takes a surrogate pair. The log
    // keeps the first 300 and reports 3 left out, so the expected count is in characters, not in
    // QChars.
    const QString long_text = QString(300, QChar(u'가')) + QStringLiteral("나다😀");
    struct Case
    {
        ScriptedDialog dialog;
        QString line;
    };
    const Case cases[] = {
        { alert(QStringLiteral("토너가 적습니다."), true), QStringLiteral("대화 상자 닫음(alert): 토너가 적습니다.") },
        { { QStringLiteral("confirm"), QStringLiteral("계속?\n\x1b[2J"), true },
            QStringLiteral("대화 상자 닫음(confirm): 계속?\\x0a\\x1b[2J") },
        { { QStringLiteral("beforeunload"), QString(), true }, QStringLiteral("대화 상자 닫음(beforeunload): ") },
        { alert(long_text, true),
            QStringLiteral("대화 상자 닫음(alert): ") + QString(300, QChar(u'가')) + QStringLiteral("…(3자 생략)") },
    };
    for (const Case &c : cases) {
        AlertRun run;
        // dialog_on defaults to the first matching call, so the run meets one dialog even if it
        // clicks this link again.
        run.console.dialog_on(QStringLiteral("click"), work_link(QStringLiteral("장치 관리")), c.dialog);
        EXPECT_EQ(run().kind, RunOutcome::Kind::Success);
        // indexOf returns -1 if the line is absent, and the assertion must stop the test before
        // that index is used below.
        const qsizetype at = run.log.lines.indexOf(c.line);
        ASSERT_GE(at, 0) << c.line.toStdString();
        EXPECT_EQ(run.log.lines[at + 1], QStringLiteral("클릭: 장치 관리")); // logged within the click
        EXPECT_EQ(run.console.dialogs_dismissed(), 1);
        EXPECT_EQ(run.console.dialogs_accepted(), 0);
    }
}

struct CommitCase
{
    const char *what;
    std::function<void(FakeConsole &)> script;
    bool refused; // the first item ends "확인 필요" with the console's text
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // struct's bytes.
    friend void PrintTo(const CommitCase &c, std::ostream *os) { *os << c.what; }
};

class AlertAfterTheLastClick : public testing::TestWithParam<CommitCase>
{
};

// An alert after the last click fails the item only if its page appeared through that click and
// was then left. A notice that stays, one from an older page, a confirm dialog, or an alert around
// some other click leaves all three rows registered.
TEST_P(AlertAfterTheLastClick, FailsTheItemOnlyWhenAPageTheConsoleLeftRaisedIt)
{
    AlertRun run;
    GetParam().script(run.console);
    const RunOutcome outcome = run();

    if (!GetParam().refused) {
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::Success) << outcome.text.toStdString();
        EXPECT_EQ(statuses_of(outcome), (std::vector { Status::Registered, Status::Registered, Status::Registered }));
        return;
    }
    const QString reason = QStringLiteral("콘솔이 오류를 알렸습니다: ") + full;
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Failure);
    // The last click has already gone through, so the first row may or may not be stored: it ends
    // as NeedsCheck instead of Failed, and the two rows after it are not tried.
    EXPECT_EQ(statuses_of(outcome), (std::vector { Status::NeedsCheck, Status::NotTried, Status::NotTried }));
    EXPECT_EQ(outcome.text, reason + QStringLiteral("\n\n") + outcome.result_line());
    const QStringList &lines = run.log.lines;
    ASSERT_GE(lines.size(), 3);
    // The ready line stands directly before the error, so the alert is reported only after the
    // address book was seen again.
    EXPECT_EQ(lines.mid(lines.size() - 3),
        (QStringList { QStringLiteral("주소록 준비 완료(사용자 추가 링크 확인)"), QStringLiteral("❌ 오류: ") + reason,
            QStringLiteral("결과: 등록됨 0, 확인 필요 1, 실패 0, 미시도 2") }));
    EXPECT_TRUE(lines.contains(QStringLiteral("대화 상자 닫음(alert): ") + full));
    // A recorded click line ends with its limit, here 8000. Its absence shows that the run stopped
    // before the refresh.
    EXPECT_FALSE(run.console.calls().contains(
        QStringLiteral("click ") + work_link(QStringLiteral("새로 고침")) + QStringLiteral(" 8000")));
}

INSTANTIATE_TEST_SUITE_P(ConsoleAlerts, AlertAfterTheLastClick,
    testing::Values(
        CommitCase { "ErrorPageAfterTheConfirmation",
            [](FakeConsole &c) { c.dialog_on(QStringLiteral("click"), confirm_button, alert(full, false)); }, true },
        CommitCase { "ErrorPageAfterTheDetailsWithoutOptionalPages",
            [](FakeConsole &c) {
                // With no call number this holds for every conditional click on the button. The
                // fake still records and counts such a click, so dialogs scripted on it open all
                // the same.
                c.not_needed(next_button);
                c.not_needed(confirm_button);
                // Calls are counted over the whole run, so 3 falls within the first item. As the
                // confirmation is not needed here, this alert decides the item; in
                // ErrorPageBeforeTheLastClick the same alert is followed by a confirming click and
                // does not.
                c.dialog_on(QStringLiteral("click"), next_button, alert(full, false), 3);
            },
            true },
        CommitCase { "AddressBookNotice",
            [](FakeConsole &c) { c.dialog_on(QStringLiteral("click"), confirm_button, alert(full, true)); }, false },
        // Its page was there before the click, and its notice came while the click waited for the button.
        CommitCase { "NoticeOfTheLastPageDuringItsClick",
            [](FakeConsole &c) {
                // The last two flags say that the opener is left afterwards and that it is the
                // latest existing document. Its number is therefore not higher than those known
                // before the click, unlike that of an error page.
                c.dialog_on(QStringLiteral("click"), confirm_button,
                    { QStringLiteral("alert"), QStringLiteral("알림"), false, false });
            },
            false },
        CommitCase { "ConfirmNotAlert",
            [](FakeConsole &c) {
                c.dialog_on(QStringLiteral("click"), confirm_button, { QStringLiteral("confirm"), full, false });
            },
            false },
        CommitCase { "ErrorPageBeforeTheLastClick",
            [](FakeConsole &c) { c.dialog_on(QStringLiteral("click"), next_button, alert(full, false), 3); }, false },
        CommitCase { "DuringTheRefresh",
            [](FakeConsole &c) {
                // The refresh comes after the item is settled, so even an alert from a page that
                // was left changes no status.
                c.dialog_on(QStringLiteral("click"), work_link(QStringLiteral("새로 고침")), alert(full, false));
            },
            false }),
    [](const testing::TestParamInfo<CommitCase> &info) { return std::string(info.param.what); });

struct StepCase
{
    const char *what;
    std::function<void(FakeConsole &)> script;
    RunOutcome::Kind kind;
    std::vector<Status> statuses;
    bool named; // the failure names the alert as its likely cause
    friend void PrintTo(const StepCase &c, std::ostream *os) { *os << c.what; }
};

class StepFailingAfterAnAlert : public testing::TestWithParam<StepCase>
{
};

// An alert on the wizard page where the step fails is named as the likely cause, both in the log
// and at the start of the outcome text. One from an earlier page, or a dialog of another type,
// must appear in neither as a cause.
TEST_P(StepFailingAfterAnAlert, NamesTheAlertOfItsWizardPage)
{
    const StepCase &c = GetParam();
    AlertRun run;
    c.script(run.console);
    const RunOutcome outcome = run();

    EXPECT_EQ(outcome.kind, c.kind) << outcome.text.toStdString();
    EXPECT_EQ(statuses_of(outcome), c.statuses);
    const QString hint = QStringLiteral("콘솔이 오류를 알렸습니다: ") + rejected;
    const QStringList &lines = run.log.lines;
    ASSERT_GE(lines.size(), 3);
    if (c.named) {
        // The hint is third from the end because the last two log lines are the error and the
        // result counts.
        EXPECT_EQ(lines[lines.size() - 3], hint);
        EXPECT_TRUE(outcome.text.startsWith(hint + QStringLiteral("\n\n"))) // the operator's reason first
            << outcome.text.toStdString();
    } else {
        EXPECT_FALSE(lines.contains(hint));
        EXPECT_FALSE(outcome.text.contains(hint));
    }
}

const std::vector<Status> first_failed { Status::Failed, Status::NotTried, Status::NotTried };

INSTANTIATE_TEST_SUITE_P(ConsoleAlerts, StepFailingAfterAnAlert,
    testing::Values(StepCase { "NameRejectedOnItsPage",
                        [](FakeConsole &c) {
                            // The second click on this button leads to the page with the FTP
                            // choice, so the alert and the failing step below belong to the same
                            // page.
                            c.dialog_on(QStringLiteral("click"), next_button, alert(rejected, true), 2);
                            // Both the radio button and the text FTP have to fail, so that neither
                            // can complete the choice. Both failures are time-outs, yet the run is
                            // expected to end as Failure.
                            c.fail(QStringLiteral("check"), ftp_radio);
                            c.fail(QStringLiteral("click"), ftp_text);
                        },
                        RunOutcome::Kind::Failure, first_failed, true },
        StepCase { "LastPageReportsAndStays",
            [](FakeConsole &c) {
                c.dialog_on(QStringLiteral("click"), confirm_button, alert(rejected, true));
                // The first wait for this link succeeds and the second, after the confirming
                // click, times out. The alert's page stayed, so the alert alone would not fail the
                // item; it only explains the time-out.
                c.fail(QStringLiteral("wait_for_element"), ready_link, FakeConsole::Failure::Timeout, 2);
            },
            RunOutcome::Kind::Timeout, { Status::NeedsCheck, Status::NotTried, Status::NotTried }, true },
        StepCase { "AlertOfAnEarlierPage",
            [](FakeConsole &c) {
                // The first click raises the alert, and another one follows before the failing
                // step, so the alert no longer belongs to the current page.
                c.dialog_on(QStringLiteral("click"), next_button, alert(rejected, true), 1);
                c.fail(QStringLiteral("check"), ftp_radio);
                c.fail(QStringLiteral("click"), ftp_text);
            },
            RunOutcome::Kind::Failure, first_failed, false },
        StepCase { "ConfirmNotAlert",
            [](FakeConsole &c) {
                c.dialog_on(QStringLiteral("click"), next_button, { QStringLiteral("confirm"), rejected, true }, 2);
                c.fail(QStringLiteral("check"), ftp_radio);
                c.fail(QStringLiteral("click"), ftp_text);
            },
            RunOutcome::Kind::Failure, first_failed, false }),
    [](const testing::TestParamInfo<StepCase> &info) { return std::string(info.param.what); });

} // namespace
} // namespace tavelin::test
