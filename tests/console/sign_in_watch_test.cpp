/*
 * Runs a whole sign-in against a scripted console and checks how the run reads the page that
 * follows the submit: as a refusal or as a slow console. A test scripts failures and dialogs on
 * the fake console, then calls the run object, and last compares the outcome, the log and the
 * recorded calls. The script has to be in place before the run, because the same console serves it
 * from its first call. Two limits tell the waits apart: 250 ms for one look at the page, 2000 ms
 * for the pause after a look that found it signed out.
 */
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "console/run_command.h"
#include "console_fixture.h"

// The look at the console right after the sign-in form went off.
namespace tavelin::test {
namespace {

const QString device_management = work_link(QStringLiteral("장치 관리"));
const QString header_logout = header + QStringLiteral("링크 \"로그아웃\"");
const QString header_login = header + QStringLiteral("링크 \"로그인\"");
const QString sign_in_form = QStringLiteral("요소 input[name=\"password_work\"]");
const QString submit = QStringLiteral("버튼 \"로그인\"");
const QString hint = QStringLiteral("주의: 로그인되지 않았습니다. 관리자 ID/PW를 확인하세요.");
const QString refused = QStringLiteral("로그인을 제출한 뒤 콘솔이 2초 동안 계속 로그아웃 상태를 보였습니다.");

// One console and one log for one run. Both outlive the call, so a test can script the console
// before it and read both afterwards.
struct WatchRun
{
    FakeConsole console;
    RecordingLog log;

    RunOutcome operator()()
    {
        // The same row goes in twice below, which is why a refused sign-in leaves two items not
        // attempted.
        const RowValues row { QStringLiteral("첫째"), QStringLiteral("192.0.2.10"), QStringLiteral("21"),
            QStringLiteral("scanner"), QStringLiteral("pw"), QStringLiteral("pw") };
        return run_command(
            prepare_run({ { QStringLiteral("127.0.0.1:8080"), QStringLiteral("admin"), QStringLiteral("secret") },
                { row, row }, false }),
            fake_register(console), log);
    }
    // Compares whole texts, so a wait for the same element with another limit is not counted.
    qsizetype count(const QString &call) const { return console.calls().count(call); }
};

QString wait_call(const QString &description, int limit)
{
    return QStringLiteral("wait_for_element %1 %2").arg(description).arg(limit);
}

// The console is not signed in: neither "장치 관리" nor "로그아웃" shows.
void signed_out(FakeConsole &console)
{
    // No call number is given, so these failures hold for repeated looks too; the cases further
    // down that name a number fail just that call.
    console.fail(QStringLiteral("wait_for_element"), device_management);
    console.fail(QStringLiteral("wait_for_element"), header_logout);
}

struct RefusedCase
{
    const char *what;
    std::function<void(FakeConsole &)> script;
    friend void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.what; }
};

class RefusedSignIn : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedSignIn, EndsTheRunWithTheSignInHintWithoutWaitingForTheAddressBook)
{
    WatchRun run;
    signed_out(run.console);
    GetParam().script(run.console);
    const RunOutcome outcome = run();

    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Failure) << outcome.text.toStdString();
    EXPECT_TRUE(outcome.sign_in_not_taken);
    const QString result = QStringLiteral("결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 2");
    // The operator's reason first.
    EXPECT_EQ(outcome.text, hint + QStringLiteral("\n\n") + refused + QStringLiteral("\n\n") + result);
    const QStringList &lines = run.log.lines;
    // Guards the slice that counts four lines back from the end.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(lines.size() - 4),
        (QStringList { QStringLiteral("로그인 제출"), hint, QStringLiteral("❌ 오류: ") + refused, result }));
    EXPECT_FALSE(outcome.text.contains(QStringLiteral("콘솔이 오류를 알렸습니다")));
    // Signed out at a look, and again after the 2 s in which "장치 관리" did not show.
    EXPECT_EQ(run.count(wait_call(device_management, 2000)), 1);
    // One look, the 2000 ms wait, one more look. A higher count would mean the run had treated the
    // console as slow.
    EXPECT_EQ(run.count(wait_call(device_management, 250)), 2);
    EXPECT_EQ(run.count(QStringLiteral("click ") + device_management), 0);
    // The session is closed after a refusal too, and nothing is asked of the console after that.
    EXPECT_EQ(run.console.calls().last(), QStringLiteral("stop"));
}

// The first case leaves the form in place. The second hides it, so that only the sign-in link in
// the header can tell that nobody is signed in.
INSTANTIATE_TEST_SUITE_P(SignInWatch, RefusedSignIn,
    testing::Values(RefusedCase { "SignInFormAgain", [](FakeConsole &) {} },
        RefusedCase { "FramesetWithTheSignInLink",
            [](FakeConsole &console) { console.fail(QStringLiteral("wait_for_element"), sign_in_form); } }),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.what); });

// What the console said in an alert after the submit goes with the sign-in hint; an alert from before
// the submit does not.
TEST(SignInWatch, ARefusalInAnAlertIsNamed)
{
    WatchRun run;
    signed_out(run.console);
    // This alert comes before the submit, so its text must stay out of the outcome; the exact
    // comparison below would show it.
    run.console.dialog_on(QStringLiteral("click"), header_login, { QStringLiteral("alert"), QStringLiteral("알림") });
    run.console.dialog_on(QStringLiteral("click"), submit, { QStringLiteral("alert"), QStringLiteral("암호 오류") });
    const RunOutcome outcome = run();

    const QString reason = QStringLiteral("콘솔이 오류를 알렸습니다: 암호 오류");
    EXPECT_TRUE(outcome.sign_in_not_taken);
    EXPECT_EQ(outcome.text,
        hint + QStringLiteral("\n\n") + reason + QStringLiteral("\n\n") + refused
            + QStringLiteral("\n\n결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 2"));
    EXPECT_EQ(run.log.lines.mid(run.log.lines.size() - 4, 2), (QStringList { hint, reason }));
}

TEST(SignInWatch, ASlowConsoleGoesOnToItsUsualWaitForTheAddressBook)
{
    struct Case
    {
        const char *what;
        std::function<void(FakeConsole &)> script;
        qsizetype looks; // probes for "장치 관리" before the click
    };
    const Case cases[] = {
        { "signed in at once", [](FakeConsole &) {}, 1 },
        { "the header says so before the work frame",
            [](FakeConsole &c) {
                // The first probe misses, but the sign-out link in the header shows that the
                // sign-in took, so one look is enough.
                c.fail(QStringLiteral("wait_for_element"), device_management, FakeConsole::Failure::Timeout, 1);
            },
            1 },
        { "signed out at first, then the address book's way shows within 2 s",
            [](FakeConsole &c) {
                // The first look finds the form and reads as signed out; the 2000 ms wait then
                // finds the link, so no second look is taken.
                c.fail(QStringLiteral("wait_for_element"), device_management, FakeConsole::Failure::Timeout, 1);
                c.fail(QStringLiteral("wait_for_element"), header_logout, FakeConsole::Failure::Timeout, 1);
            },
            1 },
        { "signed out at first, no longer 2 s later",
            [](FakeConsole &c) {
                // Look one misses both signed-in signs and finds the form: signed out. The 2000 ms
                // wait is the second miss of the link. Look two misses the form and the sign-in
                // link as well, so it decides nothing. Look three finds the link, which makes
                // three probes of 250 ms.
                c.fail(QStringLiteral("wait_for_element"), device_management, FakeConsole::Failure::Timeout, 1);
                c.fail(QStringLiteral("wait_for_element"), device_management, FakeConsole::Failure::Timeout, 2);
                c.fail(QStringLiteral("wait_for_element"), device_management, FakeConsole::Failure::Timeout, 3);
                c.fail(QStringLiteral("wait_for_element"), header_logout, FakeConsole::Failure::Timeout, 1);
                c.fail(QStringLiteral("wait_for_element"), header_logout, FakeConsole::Failure::Timeout, 2);
                c.fail(QStringLiteral("wait_for_element"), sign_in_form, FakeConsole::Failure::Timeout, 2);
                c.fail(QStringLiteral("wait_for_element"), header_login, FakeConsole::Failure::Timeout, 1);
            },
            3 },
        { "neither state shows",
            [](FakeConsole &c) {
                // With none of the four signs showing, no look can decide. After five of them the
                // run goes on to the click anyway.
                signed_out(c);
                c.fail(QStringLiteral("wait_for_element"), sign_in_form);
                c.fail(QStringLiteral("wait_for_element"), header_login);
            },
            5 },
        // The navigation the submit caused has not committed: the form shown is the one submitted.
        { "the submitted form still shown",
            [](FakeConsole &c) {
                signed_out(c);
                // Without this the form would count as a refusal, as in the tests above.
                c.keep_document_on_click(submit);
            },
            5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WatchRun run;
        c.script(run.console);
        const RunOutcome outcome = run();
        EXPECT_FALSE(outcome.sign_in_not_taken);
        const QStringList &calls = run.console.calls();
        const qsizetype click = calls.indexOf(QStringLiteral("click ") + device_management);
        // A click that was never made would give -1 and cut the slices below in the wrong place.
        ASSERT_GE(click, 0);
        EXPECT_EQ(calls.mid(0, click).count(wait_call(device_management, 250)), c.looks);
        EXPECT_EQ(calls.mid(click).count(wait_call(device_management, 250)), 0);
    }
}

} // namespace
} // namespace tavelin::test
