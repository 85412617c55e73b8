/*
 * Runs the whole registration over the scripted console and compares its complete log and call
 * list with the expected sequence: browser start, sign-in, opening the address book, a wizard and
 * a refresh per item, sign-out and closing. The expected lines come from shared blocks joined in
 * run order, so a broken or altered run can be written as a difference from the clean one. The
 * tests separate problems that are logged and passed over from those that end the run, and check
 * how far log and calls had got by then. An empty list and an absent browser are expected to fail
 * before the console is started.
 */
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "automation/automation_error.h"
#include "console/console_failure.h"
#include "console_fixture.h"

namespace tavelin::test {
namespace {

using automation::AutomationError;
using automation::AutomationTimeout;

// A recorded navigation is this address followed by the load state it waits for. A scripted
// navigation failure needs both parts to match.
const QString url = QStringLiteral("http://127.0.0.1:8080/web/guest/ko/websys/webArch/mainFrame.cgi");

// The calls made for one field. Tab comes before the read because the page may change a value when
// the field loses focus; reading earlier would miss that.
QStringList field_calls(const QString &field, const QString &value)
{
    return { QStringLiteral("wait_until_visible %1 10000").arg(field), QStringLiteral("click %1").arg(field),
        QStringLiteral("fill %1 = '%2'").arg(field, value), QStringLiteral("press Tab"),
        QStringLiteral("read_input_value %1").arg(field) };
}

// The sixteen lines of an undisturbed wizard. Prefixes of this list describe a wizard that stopped
// early, so the order must be that of the steps. The passwords appear by label only.
QStringList wizard_lines(const QString &name)
{
    return { QStringLiteral("등록 시작(FTP): 이름='%1', 서버='192.0.2.10:21', 유저='scanner'").arg(name),
        QStringLiteral("클릭: 사용자 추가"), QStringLiteral("선택: 폴더 수신처"),
        QStringLiteral("클릭: 다음(수신처 유형 완료)"), QStringLiteral("✅ 이름(필수) 입력 OK"),
        QStringLiteral("클릭: 다음(이름 완료)"), QStringLiteral("체크: 프로토콜 FTP"),
        QStringLiteral("✅ 포트 번호(필수) 입력 OK"), QStringLiteral("✅ 서버 이름(필수) 입력 OK"),
        QStringLiteral("✅ 로그인 사용자 이름 입력 OK"), QStringLiteral("✅ 로그인 암호 입력 OK"),
        QStringLiteral("✅ 로그인 암호 확인 입력 OK"), QStringLiteral("클릭: 다음(FTP 정보 입력 완료)"),
        QStringLiteral("클릭: 다음(추가 STEP 감지)"), QStringLiteral("클릭: 확인(있으면)"),
        QStringLiteral("주소록 준비 완료(사용자 추가 링크 확인)") };
}

// Includes opening the address book. The last line is the same as a wizard's last one, so
// searching a joined log for it finds this earlier copy.
const QStringList sign_in_lines = {
    QStringLiteral("시스템 브라우저 사용: chrome (/usr/bin/chromium)"),
    QStringLiteral("접속: ") + url,
    QStringLiteral("클릭: 로그인"),
    QStringLiteral("로그인 제출"),
    QStringLiteral("클릭: 장치 관리"),
    QStringLiteral("클릭: 주소록"),
    QStringLiteral("주소록: '완료됨' 감지"),
    QStringLiteral("주소록 준비 완료(사용자 추가 링크 확인)"),
};

// Written after each item. A readiness line is not part of it, because the completion text alone
// is enough when it appears.
const QStringList refresh_lines = {
    QStringLiteral("클릭: 새로 고침"),
    QStringLiteral("새로고침 후 '완료/완료됨' 메시지 대기 중..."),
    QStringLiteral("✅ '완료' 메시지 감지"),
};

TEST(RegistrationRun, OneItemRunWritesEveryLineAndCallInOrder)
{
    FakeRun run;
    run({ make_item(QStringLiteral("스캔-총무팀")) });

    EXPECT_EQ(run.log.lines,
        sign_in_lines + wizard_lines(QStringLiteral("스캔-총무팀")) + refresh_lines
            + QStringList { QStringLiteral("✅ 로그아웃 클릭 완료") });

    // A number at the end of a call is its time limit. The dialog handler is registered before the
    // navigation, and the next button is clicked four times, only the last, optional click being
    // limited to 2500. Each of the six fields adds its five calls from field_calls, 30 in all.
    const QStringList expected_calls = QStringList{
        QStringLiteral("start"),
        QStringLiteral("launch /usr/bin/chromium headless"),
        QStringLiteral("new_context"),
        QStringLiteral("new_page"),
        QStringLiteral("on_dialog"),
        QStringLiteral("navigate ") + url + QStringLiteral(" domcontentloaded"),
        QStringLiteral("click ") + header + QStringLiteral("링크 \"로그인\""),
        QStringLiteral("fill 요소 input[name=\"userid_work\"] = 'admin'"),
        QStringLiteral("fill 요소 input[name=\"password_work\"] = 'admin-secret'"),
        QStringLiteral("click 버튼 \"로그인\""),
        QStringLiteral("wait_for_element ") + work_link(QStringLiteral("장치 관리")) + QStringLiteral(" 250"),
        QStringLiteral("click ") + work_link(QStringLiteral("장치 관리")),
        QStringLiteral("click ") + work_link(QStringLiteral("주소록")),
        QStringLiteral("wait_for_element ") + work + QStringLiteral("텍스트 \"완료됨\" 8000"),
        QStringLiteral("wait_for_element ") + work_link(QStringLiteral("사용자 추가")) + QStringLiteral(" 25000"),
        QStringLiteral("click ") + work_link(QStringLiteral("사용자 추가")),
        QStringLiteral("click ") + work + QStringLiteral("요소 #form_STEP 안의 텍스트 \"폴더 수신처\" 6000"),
        QStringLiteral("click ") + work_button(QStringLiteral("다음으로 이동")),
    } + field_calls(name_field, QStringLiteral("스캔-총무팀"))
        + QStringList{
            QStringLiteral("click ") + work_button(QStringLiteral("다음으로 이동")),
            QStringLiteral("check ") + work + QStringLiteral("라디오 버튼 \"FTP\""),
        }
        + field_calls(port_field, QStringLiteral("21")) + field_calls(server_field, QStringLiteral("192.0.2.10"))
        + field_calls(account_field, QStringLiteral("scanner")) + field_calls(password_field, QStringLiteral("pw-1"))
        + field_calls(password_confirm_field, QStringLiteral("pw-1"))
        + QStringList{
            QStringLiteral("click ") + work_button(QStringLiteral("다음으로 이동")),
            QStringLiteral("click ") + work_button(QStringLiteral("다음으로 이동")) + QStringLiteral(" 2500"),
            QStringLiteral("click ") + work_button(QStringLiteral("확인")) + QStringLiteral(" 2500"),
            QStringLiteral("wait_for_element ") + work_link(QStringLiteral("사용자 추가")) + QStringLiteral(" 25000"),
            QStringLiteral("click ") + work_link(QStringLiteral("새로 고침")) + QStringLiteral(" 8000"),
            QStringLiteral("wait_for_element ") + work + QStringLiteral("텍스트 /완료/ 25000"),
            QStringLiteral("click ") + header + QStringLiteral("링크 \"로그아웃\" 8000"),
            QStringLiteral("context.close"),
            QStringLiteral("browser.close"),
            QStringLiteral("stop"),
        };
    // Comparing the full list also catches an additional, dropped or reordered call.
    EXPECT_EQ(run.console.calls(), expected_calls);

    // Both passwords do appear in the recorded calls, as they must be typed in, but no log line
    // may contain them.
    for (const QString &line : run.log.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("admin-secret")) || line.contains(QStringLiteral("pw-1")))
            << line.toStdString();

    // The handler registered during the run still answers a dialog opened afterwards, and it
    // dismisses it.
    run.console.open_dialog();
    EXPECT_EQ(run.console.dialogs_dismissed(), 1);
}

struct ToleratedCase
{
    const char *what;
    QString action;
    // Together with the action, picks the call that is scripted to fail.
    QString description;
    // The log of a clean run with `replaced` swapped for `instead`.
    QString replaced;
    // Any number of lines; an empty list just removes the replaced one.
    QStringList instead;
    QStringList extra_calls; // calls that must appear in the run
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const ToleratedCase &c, std::ostream *os) { *os << c.what; }
};

class ToleratedProblem : public testing::TestWithParam<ToleratedCase>
{
};

// Builds the expected log by editing that of a clean run, so each case also proves that the other
// lines stayed as they were.
TEST_P(ToleratedProblem, IsLoggedAsGivenAndTheRunSucceeds)
{
    const ToleratedCase &c = GetParam();
    FakeRun run;
    // No occurrence is given, so the call fails from its first use on.
    run.console.fail(c.action, c.description);
    // The second argument asks for a visible browser window, which the last check of this test
    // finds in the launch call.
    ASSERT_NO_THROW(run({ make_item(QStringLiteral("스캔")) }, true));

    QStringList expected = sign_in_lines + wizard_lines(QStringLiteral("스캔")) + refresh_lines
        + QStringList { QStringLiteral("✅ 로그아웃 클릭 완료") };
    // Finds the first match only, so the replaced line should occur once in a one-item run. The
    // assertion catches a text that does not occur at all.
    const qsizetype at = expected.indexOf(c.replaced);
    ASSERT_GE(at, 0);
    expected.removeAt(at);
    // Inserting at at + i keeps the replacement lines in their given order.
    for (qsizetype i = 0; i < c.instead.size(); ++i)
        expected.insert(at + i, c.instead[i]);
    EXPECT_EQ(run.log.lines, expected);

    for (const QString &call : c.extra_calls)
        EXPECT_TRUE(run.console.calls().contains(call)) << call.toStdString();
    // After a tolerated problem the run still closes the context, then the browser, then stops.
    EXPECT_EQ(run.console.calls().mid(run.console.calls().size() - 3),
        (QStringList { QStringLiteral("context.close"), QStringLiteral("browser.close"), QStringLiteral("stop") }));
    EXPECT_TRUE(run.console.calls().contains(QStringLiteral("launch /usr/bin/chromium headful")));
}

// A loaded sign that does not appear drops its line without a word. A refresh link that cannot be
// clicked is noted, and the completion text is awaited all the same. Without that text one line
// becomes two, as the run falls back on the add-user link. A failed sign-out click changes only
// the last line.
INSTANTIATE_TEST_SUITE_P(RegistrationRun, ToleratedProblem,
    testing::Values(ToleratedCase { "no loaded sign", QStringLiteral("wait_for_element"),
                        work + QStringLiteral("텍스트 \"완료됨\""), QStringLiteral("주소록: '완료됨' 감지"), {}, {} },
        ToleratedCase { "no refresh link", QStringLiteral("click"), work_link(QStringLiteral("새로 고침")),
            QStringLiteral("클릭: 새로 고침"), { QStringLiteral("주의: '새로 고침' 링크를 못 찾음(그래도 대기 시도)") },
            { QStringLiteral("wait_for_element ") + work + QStringLiteral("텍스트 /완료/ 25000") } },
        ToleratedCase { "no completion text", QStringLiteral("wait_for_element"),
            work + QStringLiteral("텍스트 /완료/"), QStringLiteral("✅ '완료' 메시지 감지"),
            { QStringLiteral("주의: '완료' 문구를 못 찾음 → 사용자 추가 링크로 준비 판단"),
                QStringLiteral("주소록 준비 완료(사용자 추가 링크 확인)") },
            {} },
        ToleratedCase { "sign-out click fails", QStringLiteral("click"), header + QStringLiteral("링크 \"로그아웃\""),
            QStringLiteral("✅ 로그아웃 클릭 완료"),
            { QStringLiteral("주의: 로그아웃 클릭 실패(이미 로그아웃 상태일 수 있음)") }, {} }),
    [](const testing::TestParamInfo<ToleratedCase> &info) {
        // The case descriptions contain blanks and dashes, which GoogleTest does not accept in a
        // test name: "sign-out click fails" becomes sign_out_click_fails.
        std::string name = info.param.what;
        for (char &c : name)
            if (c == ' ' || c == '-')
                c = '_';
        return name;
    });

TEST(RegistrationRun, DialogsAreDismissedFromTheFirstNavigationOn)
{
    FakeRun run;
    // This dialog opens while the page is loading; it would go unanswered if the handler were
    // registered only after the navigation.
    run.console.open_dialog_on_navigation(); // as a console page may at load
    run({ make_item(QStringLiteral("스캔")) });
    run.console.open_dialog();
    // One dialog from the navigation and one opened after the run.
    EXPECT_EQ(run.console.dialogs_dismissed(), 2);
    EXPECT_EQ(run.console.dialogs_accepted(), 0);
}

TEST(RegistrationRun, FailedRefreshEndsTheRunAfterTheItemWithoutSigningOut)
{
    FakeRun run;
    // Takes away the completion text, so the refresh has to rely on the add-user link, whose third
    // wait is scripted to fail next.
    run.console.fail(QStringLiteral("wait_for_element"), work + QStringLiteral("텍스트 /완료/"));
    // The readiness wait succeeds at sign-in and at the end of the wizard, then never again.
    run.console.fail(
        QStringLiteral("wait_for_element"), work_link(QStringLiteral("사용자 추가")), FakeConsole::Failure::Timeout, 3);

    // Two items are given so that the checks below can show the second was not begun.
    EXPECT_THROW(run({ make_item(QStringLiteral("하나")), make_item(QStringLiteral("둘")) }), AutomationTimeout);

    const QStringList refresh_failed
        = { QStringLiteral("클릭: 새로 고침"), QStringLiteral("새로고침 후 '완료/완료됨' 메시지 대기 중..."),
              QStringLiteral("주의: '완료' 문구를 못 찾음 → 사용자 추가 링크로 준비 판단") };
    // The log stops at the notice about the fallback; no line of the second item follows.
    EXPECT_EQ(run.log.lines, sign_in_lines + wizard_lines(QStringLiteral("하나")) + refresh_failed);
    // The failed link wait is directly followed by the stop, with no separate closing of context
    // or browser between them.
    EXPECT_EQ(run.console.calls()[run.console.calls().size() - 2],
        QStringLiteral("wait_for_element ") + work_link(QStringLiteral("사용자 추가")) + QStringLiteral(" 25000"));
    EXPECT_EQ(run.console.calls().last(), QStringLiteral("stop"));
    EXPECT_FALSE(run.console.calls().join(QLatin1Char('\n')).contains(QStringLiteral("로그아웃")));
}

TEST(RegistrationRun, SecondOfThreeItemsFailingLeavesTheFirstDoneAndTheThirdUntried)
{
    FakeRun run;
    // The console drops the second name when the field loses focus.
    run.console.read_back(
        name_field, [](const QString &filled) { return filled == QStringLiteral("둘째") ? QString() : filled; });

    try {
        run({ make_item(QStringLiteral("첫째")), make_item(QStringLiteral("둘째")),
            make_item(QStringLiteral("셋째")) });
        FAIL() << "the run succeeded";
    } catch (const AutomationTimeout &) {
        FAIL() << "a mismatch is not a time-out";
    } catch (const ConsoleFailure &failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("이름(필수) 입력 실패. 현재값='' 기대='둘째'"));
    }

    // The second wizard gets as far as the click that leaves the recipient type, its fourth line.
    // The fifth would confirm the name, which did not pass the check.
    const QStringList expected = sign_in_lines + wizard_lines(QStringLiteral("첫째")) + refresh_lines
        + wizard_lines(QStringLiteral("둘째")).mid(0, 4);
    EXPECT_EQ(run.log.lines, expected);

    // Joined into one text so that a fragment, such as a name within a fill call, can be searched
    // for.
    const QString calls = run.console.calls().join(QLatin1Char('\n'));
    EXPECT_FALSE(calls.contains(QStringLiteral("셋째")));
    // After a failed item the run neither signs out nor closes the context; stopping is the one
    // clean-up step left.
    EXPECT_FALSE(calls.contains(QStringLiteral("로그아웃")));
    EXPECT_FALSE(calls.contains(QStringLiteral("context.close")));
    EXPECT_EQ(run.console.calls().last(), QStringLiteral("stop"));
}

TEST(RegistrationRun, FacilityFailureReachesTheCallerUnchangedAndTheFacilityStops)
{
    FakeRun run;
    run.console.fail(
        QStringLiteral("navigate"), url + QStringLiteral(" domcontentloaded"), FakeConsole::Failure::Error);
    try {
        run({ make_item(QStringLiteral("스캔")) });
        FAIL() << "the run succeeded";
    } catch (const AutomationTimeout &) {
        // Handlers are tried in order, so a time-out is told apart here even if the more general
        // one below could take it too.
        FAIL() << "not a time-out";
    } catch (const AutomationError &error) {
        // The caller gets the original failure with its kind and operation, not one reworded for
        // the operator.
        EXPECT_EQ(error.facts().kind, automation::FailureFacts::Kind::Ambiguous);
        EXPECT_EQ(error.facts().operation, QStringLiteral("navigate"));
    }
    // The facility must be stopped although the exception left the run at its first page.
    EXPECT_TRUE(run.console.stopped());
}

TEST(RegistrationRun, EmptyListAndMissingBrowserFailBeforeTheFacilityStarts)
{
    FakeRun empty;
    try {
        empty({});
        FAIL() << "the run succeeded";
    } catch (const ConsoleFailure &failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("등록할 항목이 없습니다."));
    }
    // The list is checked before a browser is looked for, so an empty list gives its own message
    // even on a machine without one.
    EXPECT_FALSE(empty.browser_looked_up);
    EXPECT_FALSE(empty.console.started());

    FakeRun no_browser;
    // An empty result stands for a machine on which no browser was found.
    no_browser.browser = {};
    try {
        no_browser({ make_item(QStringLiteral("스캔")) });
        FAIL() << "the run succeeded";
    } catch (const ConsoleFailure &failure) {
        EXPECT_EQ(failure.message(),
            QStringLiteral("이 PC에서 Edge 또는 Chrome을 찾지 못했습니다.\nEdge/Chrome 설치 후 다시 실행하세요."));
    }
    EXPECT_FALSE(no_browser.console.started());
    // The line naming the browser is the first of a normal log, so without a browser nothing has
    // been written yet.
    EXPECT_TRUE(no_browser.log.lines.isEmpty());
}

} // namespace
} // namespace tavelin::test
