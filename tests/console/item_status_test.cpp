/*
 * Checks what a whole run reports: its kind, the status and table row of each item, the message
 * text and the closing log lines. A test scripts failures on the console inside a ScriptedRun and
 * then calls that object, which passes the rows through prepare_run and run_command; afterwards
 * its console and log remain for inspection. The standard rows contain one that is skipped, so an
 * item's position and its table row differ. Many failures are set by occurrence, because the same
 * wait comes up several times within one run. Further tests cover the hint about a failed sign-in
 * and input problems found before the console starts.
 */
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "console/registration_run.h"
#include "console/run_command.h"
#include "console_fixture.h"

// What each item became, through the run command and the registration run over the scripted console.
namespace tavelin::test {
namespace {

using Status = ItemStatus;

// A test name from a case's description: blanks and dashes become underscores.
template <typename Case> std::string case_name(const testing::TestParamInfo<Case> &info)
{
    // GoogleTest accepts only letters, digits and underscores in these names: "time-out ending the
    // first wizard" becomes time_out_ending_the_first_wizard.
    std::string name = info.param.what;
    for (char &c : name)
        if (c == ' ' || c == '-')
            c = '_';
    return name;
}

RowValues row(const QString &name)
{
    // The values go by position: name, host, port, user, password, confirmation. The last two must
    // agree for the row to be accepted.
    return { name, QStringLiteral("192.0.2.10"), QStringLiteral("21"), QStringLiteral("scanner"), QStringLiteral("pw"),
        QStringLiteral("pw") };
}

// Three destinations with a row between the first two that the collection skips.
std::vector<RowValues> three_rows()
{
    // Four rows with indexes 0 to 3. Row 1 holds nothing but a port and is skipped, so the three
    // items come from rows 0, 2 and 3.
    return { row(QStringLiteral("첫째")), RowValues { {}, {}, QStringLiteral("21"), {}, {}, {} },
        row(QStringLiteral("둘째")), row(QStringLiteral("셋째")) };
}

// Keeps console and log as members so that they outlive the call. Use a new object for each run,
// since scripts, recorded calls and log lines would otherwise carry over.
struct ScriptedRun
{
    FakeConsole console;
    RecordingLog log;

    RunOutcome operator()(std::vector<RowValues> rows = three_rows())
    {
        return run_command(
            prepare_run({ { QStringLiteral("127.0.0.1:8080"), QStringLiteral("admin"), QStringLiteral("secret") },
                std::move(rows), false }),
            fake_register(console), log);
    }
};

std::vector<Status> statuses_of(const RunOutcome &outcome)
{
    // Keeps the order of the items, so one comparison covers their number, order and status.
    std::vector<Status> statuses;
    for (const ItemOutcome &item : outcome.items)
        statuses.push_back(item.status);
    return statuses;
}

struct StatusCase
{
    const char *what;
    // Applied to the console before the run starts.
    std::function<void(FakeConsole &)> script;
    RunOutcome::Kind kind;
    std::vector<Status> statuses;
    QString result;
    friend void PrintTo(const StatusCase &c, std::ostream *os) { *os << c.what; }
};

class ItemStatuses : public testing::TestWithParam<StatusCase>
{
};

TEST_P(ItemStatuses, FollowHowFarTheRunGot)
{
    const StatusCase &c = GetParam();
    ScriptedRun run;
    c.script(run.console);
    const RunOutcome outcome = run();

    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(statuses_of(outcome), c.statuses);
    // Stops the test before the indexing below if the number of items is wrong.
    ASSERT_EQ(outcome.items.size(), 3u);
    // Rows count from zero in the table as given; the jump from 0 to 2 is the skipped row.
    EXPECT_EQ(outcome.items[0].row, 0u);
    EXPECT_EQ(outcome.items[1].row, 2u);
    EXPECT_EQ(outcome.items[2].row, 3u);
    EXPECT_EQ(outcome.result_line(), c.result);

    // The result line always follows the outcome line; only a failure's box repeats it.
    ASSERT_GE(run.log.lines.size(), 2);
    EXPECT_EQ(run.log.lines.last(), c.result);
    const QString outcome_line = run.log.lines[run.log.lines.size() - 2];
    if (c.kind == RunOutcome::Kind::Success) {
        EXPECT_EQ(outcome_line, QStringLiteral("✅ 전체 완료 (로그아웃 포함)"));
        // The count of 3 people is that of the collected items, not of the four rows.
        EXPECT_EQ(outcome.text, QStringLiteral("FTP 등록 완료!\n프린터: 127.0.0.1:8080\n인원: 3명\n로그아웃까지 완료"));
    } else {
        EXPECT_TRUE(outcome_line.startsWith(QStringLiteral("❌ "))) << outcome_line.toStdString();
        EXPECT_TRUE(outcome.text.endsWith(QStringLiteral("\n\n") + c.result)) << outcome.text.toStdString();
    }
    // None of these cases may blame the sign-in, not even the one that fails while opening the
    // address book, since the console there shows itself signed in.
    EXPECT_FALSE(run.log.lines.join(QLatin1Char('\n')).contains(QStringLiteral("로그인되지 않았습니다")));
}

// This link is awaited at the end of the sign-in and of each wizard, and after a refresh only when
// the completion text did not appear. Occurrence numbers below count these waits.
const QString ready_link = work_link(QStringLiteral("사용자 추가"));

// The four numbers of a result line add up to the three items. An item whose wizard reached its
// last wait, or whose refresh failed, needs a check because its clicks were already made; one that
// broke off at a field counts as failed. Items after the break are not tried.
INSTANTIATE_TEST_SUITE_P(RunCommand, ItemStatuses,
    testing::Values(StatusCase { "all registered", [](FakeConsole &) {}, RunOutcome::Kind::Success,
                        { Status::Registered, Status::Registered, Status::Registered },
                        QStringLiteral("결과: 등록됨 3, 확인 필요 0, 실패 0, 미시도 0") },
        StatusCase { "second item fails in its wizard",
            [](FakeConsole &console) {
                // Only the second name is read back empty, so the first item completes, the second
                // stops at its name check and the third is not begun.
                console.read_back(name_field,
                    [](const QString &filled) { return filled == QStringLiteral("둘째") ? QString() : filled; });
            },
            RunOutcome::Kind::Failure, { Status::Registered, Status::Failed, Status::NotTried },
            QStringLiteral("결과: 등록됨 1, 확인 필요 0, 실패 1, 미시도 1") },
        // The readiness wait of the sign-in succeeds, the one that ends the first wizard does not.
        StatusCase { "time-out ending the first wizard",
            [](FakeConsole &console) {
                console.fail(QStringLiteral("wait_for_element"), ready_link, FakeConsole::Failure::Timeout, 2);
            },
            RunOutcome::Kind::Timeout, { Status::NeedsCheck, Status::NotTried, Status::NotTried },
            QStringLiteral("결과: 등록됨 0, 확인 필요 1, 실패 0, 미시도 2") },
        StatusCase { "refresh after the second item fails",
            [](FakeConsole &console) {
                // The first refresh finds the completion text; from the second on it does not,
                // which sends the run to the link wait scripted next.
                console.fail(QStringLiteral("wait_for_element"), work + QStringLiteral("텍스트 /완료/"),
                    FakeConsole::Failure::Error, 2);
                // Counts sign-in, first wizard, second wizard and then the wait replacing the
                // completion text, which is the fourth. With 3 the second wizard itself would fail
                // instead of the refresh.
                console.fail(QStringLiteral("wait_for_element"), ready_link, FakeConsole::Failure::Error, 4);
            },
            RunOutcome::Kind::Failure, { Status::Registered, Status::NeedsCheck, Status::NotTried },
            QStringLiteral("결과: 등록됨 1, 확인 필요 1, 실패 0, 미시도 1") },
        StatusCase { "sign-in fails on a signed-in console",
            [](FakeConsole &console) {
                // Without a kind given, the scripted failure is a time-out, which is why the run
                // ends as Timeout.
                console.fail(QStringLiteral("click"), work_link(QStringLiteral("주소록")));
                // Hides the sign-in form, so the look at the console goes on to the header, where
                // the log-out link is found.
                console.fail(QStringLiteral("wait_for_element"), QStringLiteral("요소 input[name=\"password_work\"]"));
            },
            RunOutcome::Kind::Timeout, { Status::NotTried, Status::NotTried, Status::NotTried },
            QStringLiteral("결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 3") }),
    case_name<StatusCase>);

const QString password_field_query = QStringLiteral("요소 input[name=\"password_work\"]");
const QString header_logout = header + QStringLiteral("링크 \"로그아웃\"");
const QString header_login = header + QStringLiteral("링크 \"로그인\"");
const QString hint = QStringLiteral("주의: 로그인되지 않았습니다. 관리자 ID/PW를 확인하세요.");

struct SignInCase
{
    const char *what;
    std::function<void(FakeConsole &)> script;
    // Whether the log and the message must carry the sign-in hint.
    bool named;
    friend void PrintTo(const SignInCase &c, std::ostream *os) { *os << c.what; }
};

class FailedSignIn : public testing::TestWithParam<SignInCase>
{
};

// The sign-in's outcome is examined only once the address book failed to open.
TEST_P(FailedSignIn, IsNamedWhenTheConsoleStillShowsItselfSignedOut)
{
    ScriptedRun run;
    // Opening this page is the first click after the sign-in, so its failure is what makes the run
    // look at the sign-in state.
    run.console.fail(QStringLiteral("click"), work_link(QStringLiteral("장치 관리")));
    GetParam().script(run.console);
    const RunOutcome outcome = run();

    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Timeout);
    ASSERT_GE(run.log.lines.size(), 2);
    // The log ends with the hint, if there is one, then the time-out line, then the result line.
    const QString timeout_line = run.log.lines[run.log.lines.size() - 2];
    EXPECT_TRUE(timeout_line.startsWith(QStringLiteral("❌ 타임아웃: "))) << timeout_line.toStdString();
    const QString result = QStringLiteral("결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 3");
    if (GetParam().named) {
        EXPECT_EQ(run.log.lines[run.log.lines.size() - 3], hint);
        // The operator's reason first, then the time-out's lead line and the engine's message.
        EXPECT_TRUE(outcome.text.startsWith(hint + QStringLiteral("\n\n화면 로딩/요소 탐색 시간이 초과됐습니다.\n\n")))
            << outcome.text.toStdString();
    } else {
        EXPECT_FALSE(run.log.lines.contains(hint));
        EXPECT_FALSE(outcome.text.contains(hint));
        EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("화면 로딩/요소 탐색 시간이 초과됐습니다.\n\n")));
    }
    EXPECT_TRUE(outcome.text.endsWith(QStringLiteral("\n\n") + result));

    // Every look is short, and the facility stops only after looking.
    const QStringList &calls = run.console.calls();
    // The limit of 600 sets these looks apart from the run's other waits, so the first one marks
    // where the examination begins.
    const qsizetype first_look
        = calls.indexOf(QStringLiteral("wait_for_element ") + password_field_query + QStringLiteral(" 600"));
    ASSERT_GE(first_look, 0);
    // Leaves out the last call, which is the stop checked below; everything between must be a
    // short look.
    for (qsizetype i = first_look; i < calls.size() - 1; ++i)
        EXPECT_TRUE(calls[i].endsWith(QStringLiteral(" 600"))) << calls[i].toStdString();
    EXPECT_EQ(calls.last(), QStringLiteral("stop"));
}

// The looks go from the password field to the log-out link to the log-in link. A visible form or
// log-in link means signed out and gives the hint; a visible log-out link does not. If all three
// fail there is no evidence either way, so the hint is left out and the time-out is reported
// alone.
INSTANTIATE_TEST_SUITE_P(RunCommand, FailedSignIn,
    testing::Values(SignInCase { "sign-in form shown again", [](FakeConsole &) {}, true },
        SignInCase { "frameset still signed out",
            [](FakeConsole &console) {
                console.fail(QStringLiteral("wait_for_element"), password_field_query);
                console.fail(QStringLiteral("wait_for_element"), header_logout);
            },
            true },
        SignInCase { "signed in",
            [](FakeConsole &console) { console.fail(QStringLiteral("wait_for_element"), password_field_query); },
            false },
        SignInCase { "nothing to tell",
            [](FakeConsole &console) {
                console.fail(QStringLiteral("wait_for_element"), password_field_query, FakeConsole::Failure::Error);
                console.fail(QStringLiteral("wait_for_element"), header_logout, FakeConsole::Failure::Error);
                console.fail(QStringLiteral("wait_for_element"), header_login, FakeConsole::Failure::Error);
            },
            false }),
    case_name<SignInCase>);

TEST(RunCommand, InputProblemOfARowNamesItsField)
{
    struct Case
    {
        std::function<void(RowValues &)> change;
        RowField field;
    };
    // A host of one blank counts as not filled in. Clearing the confirmation leaves 'pw' against
    // an empty text, and the problem is placed on the confirmation, not on the password.
    const std::vector<Case> cases = {
        { [](RowValues &v) { v.name.clear(); }, RowField::Name },
        { [](RowValues &v) { v.host = QStringLiteral(" "); }, RowField::Host },
        { [](RowValues &v) { v.port = QStringLiteral("<i>21"); }, RowField::Port },
        { [](RowValues &v) { v.user.clear(); }, RowField::User },
        { [](RowValues &v) { v.pw_confirm.clear(); }, RowField::PasswordConfirm },
    };
    for (const Case &c : cases) {
        std::vector<RowValues> rows = three_rows();
        // Row 3 is the third item. The rows are built anew for each case, so one change does not
        // add to the next.
        c.change(rows[3]);
        ScriptedRun run;
        const RunOutcome outcome = run(rows);
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::InputProblem);
        ASSERT_TRUE(outcome.problem_field.has_value()) << outcome.text.toStdString();
        EXPECT_EQ(outcome.problem_field->row, 3u); // the table's row, past the skipped one
        EXPECT_EQ(outcome.problem_field->field, c.field) << outcome.text.toStdString();
        // Input is checked before any item is set up and before the console starts.
        EXPECT_TRUE(outcome.items.empty());
        EXPECT_FALSE(run.console.started());
    }

    ScriptedRun run;
    // With no rows at all there is no field to point to.
    EXPECT_FALSE(run({}).problem_field.has_value());
}

} // namespace
} // namespace tavelin::test
