/*
 * Runs run_command and check_command with a lambda in place of the real work, to fix how input is
 * checked, the log is written and the outcome is worded. A request goes through prepare_run or
 * prepare_check first, and a problem found there ends the command before the lambda or the log is
 * touched. Otherwise the lambda's normal return or exception decides the outcome. The Korean
 * strings are compared in full, so a change of wording has to be made here too.
 */
#include <gtest/gtest.h>

#include "automation/page.h"
#include "console/console_failure.h"
#include "console/run_command.h"
#include "console_fixture.h"
#include "fake_automation.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

using test::RecordingLog;
using test::row_values;

// A request that passes the checks, for a test to change in one place. The blanks around the
// address and ID, one of them U+3000, must be trimmed; those around the password must survive.
RunRequest good_request()
{
    return { { QStringLiteral(" 127.0.0.1:8080\u3000"), QStringLiteral(" admin "), QStringLiteral(" secret ") },
        { row_values(QStringLiteral("스캔")) }, false };
}

// One broken input: change is applied to a fresh good request, and message is the whole text
// expected for it.
struct CheckCase
{
    const char *what;
    std::function<void(RunRequest &)> change;
    QString message;
};

// Several cases break two or three things at once and expect the message of the earlier check.
// Together they fix the order: printer address, admin ID, presence of items, name, host, port,
// user, then the password comparison.
TEST(RunCommand, ReportsTheFirstInputProblemAndRunsNothing)
{
    // Turns a change to one row into a change to the request. Only the second of two rows is
    // altered, so a message ending in 둘째 shows that the row at fault is named.
    auto row = [](auto change) {
        return [change](RunRequest &r) {
            r.rows = { row_values(QStringLiteral("첫째")), row_values(QStringLiteral("둘째")) };
            change(r.rows[1]);
        };
    };
    const std::vector<CheckCase> cases = {
        { "printer blank",
            [](RunRequest &r) {
                r.sign_in.printer_address = QStringLiteral(" \u3000");
                r.sign_in.admin_id.clear();
                r.rows.clear();
            },
            QStringLiteral("프린터 IP를 선택하세요.") },
        { "admin blank",
            [](RunRequest &r) {
                r.sign_in.admin_id = QStringLiteral("  ");
                r.rows.clear();
            },
            QStringLiteral("관리자 ID를 입력하세요.") },
        { "no items",
            [](RunRequest &r) {
                // A port alone does not make a row an item, so a request of just this row counts
                // as empty.
                r.rows = { RowValues { {}, {}, QStringLiteral("21"), {}, {}, {} } };
            },
            QStringLiteral("등록할 항목을 1개 이상 입력하세요.") },
        { "pre-filled row unchanged",
            [](RunRequest &r) {
                // With a host and user filled in, the row does count as an item, so the missing
                // name is the problem here.
                r.rows = { { {}, QStringLiteral("192.0.2.10"), QStringLiteral("21"), QStringLiteral("anonymous"), {},
                    {} } };
            },
            QStringLiteral("이름(필수)이 비어있는 항목이 있습니다.") },
        { "name before host", row([](RowValues &v) {
             v.name.clear();
             v.host.clear();
         }),
            QStringLiteral("이름(필수)이 비어있는 항목이 있습니다.") },
        { "host before port", row([](RowValues &v) {
             v.host = QStringLiteral(" ");
             v.port = QStringLiteral("x");
         }),
            QStringLiteral("FTP 서버(필수)가 비어있는 항목이 있습니다.") },
        { "port 2l", row([](RowValues &v) {
             // The second character is the letter l. The message quotes the trimmed port: 2l here,
             // nothing at all for the blank port in the next case.
             v.port = QStringLiteral("2l");
             v.user.clear();
         }),
            QStringLiteral("포트 번호가 숫자가 아닙니다: 2l") },
        { "port emptied", row([](RowValues &v) { v.port = QStringLiteral("  "); }),
            QStringLiteral("포트 번호가 숫자가 아닙니다: ") },
        { "port sign only", row([](RowValues &v) { v.port = QStringLiteral("+"); }),
            QStringLiteral("포트 번호가 숫자가 아닙니다: +") },
        { "port superscript", row([](RowValues &v) { v.port = QStringLiteral("2²"); }),
            QStringLiteral("포트 번호가 숫자가 아닙니다: 2²") },
        { "user before passwords", row([](RowValues &v) {
             v.user = QStringLiteral("\t");
             v.pw = QStringLiteral("x");
         }),
            QStringLiteral("계정(로그인 사용자 이름)이 비어있는 항목이 있습니다.") },
        { "trailing blank in confirmation", row([](RowValues &v) { v.pw_confirm += QLatin1Char(' '); }),
            QStringLiteral("암호/암호확인이 다릅니다: 둘째") },
        { "a NUL in an FTP password", row([](RowValues &v) { v.pw = v.pw_confirm = QStringLiteral("a") + QChar(0); }),
            QStringLiteral(
                "FTP 암호에 NUL, 줄바꿈, 탭 같은 제어 문자가 있습니다: 둘째. 콘솔의 입력란에 넣을 수 없습니다.") },
        { "an escape in the admin password", [](RunRequest &r) { r.sign_in.admin_password = QStringLiteral("pw\x1b"); },
            QStringLiteral(
                "관리자 암호에 NUL, 줄바꿈, 탭 같은 제어 문자가 있습니다. 콘솔의 입력란에 넣을 수 없습니다.") },
        { "a port the browser refuses",
            [](RunRequest &r) { r.sign_in.printer_address = QStringLiteral(" 127.0.0.1:6000 "); },
            QStringLiteral("포트 6000번은 브라우저가 접속을 막는 포트입니다(net::ERR_UNSAFE_PORT): 127.0.0.1:6000. "
                           "프린터 콘솔의 다른 포트를 쓰세요.") },
    };
    for (const CheckCase &c : cases) {
        RunRequest request = good_request();
        c.change(request);
        RecordingLog log;
        bool ran = false;
        const RunOutcome outcome = run_command(
            prepare_run(request), [&](auto &&...) { ran = true; }, log);
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::InputProblem) << c.what;
        EXPECT_EQ(outcome.title, QStringLiteral("오류")) << c.what;
        EXPECT_EQ(outcome.text, c.message) << c.what;
        EXPECT_FALSE(ran) << c.what;
        // Even the start line must be missing when the input is refused.
        EXPECT_TRUE(log.lines.isEmpty()) << c.what;
    }
}

// The port check sets no range: -21 passes, full-width digits pass, and so does a number of 30
// digits, too long for 64 bits. A lone sign or a superscript digit fails, as the cases above show.
// Converting to an integer type in the check would refuse some of these.
TEST(RunCommand, PortsThatReadAsWholeNumbersPass)
{
    for (const QString &port : { QStringLiteral("-21"), QStringLiteral("+21"), QStringLiteral("２１"),
             QStringLiteral("-２１"), QStringLiteral("123456789012345678901234567890") }) {
        RunRequest request = good_request();
        request.rows[0].port = port;
        RecordingLog log;
        const RunOutcome outcome = run_command(
            prepare_run(request), [](auto &&...) {}, log);
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::Success) << port.toStdString();
    }
}

// The callback returns normally, which run_command takes as full success: it never touches the
// progress object, yet both items are counted as registered.
TEST(RunCommand, SuccessPassesTrimmedInputAndReportsDone)
{
    RunRequest request = good_request();
    request.rows.push_back(row_values(QStringLiteral("둘째")));
    RecordingLog log;
    RegistrationRequest received;
    const RunOutcome outcome = run_command(
        prepare_run(request),
        [&](const RegistrationRequest &registration, ProgressLog &run_log, RunProgress &) {
            received = registration;
            run_log.log(QStringLiteral("실행 중"));
        },
        log);

    // Address and ID arrive trimmed, the password with its blanks, since a blank can be part of a
    // password.
    EXPECT_EQ(received.sign_in,
        (SignIn { QStringLiteral("127.0.0.1:8080"), QStringLiteral("admin"), QStringLiteral(" secret ") }));
    EXPECT_FALSE(received.headful);
    EXPECT_EQ(received.items, collect_items(request.rows));
    EXPECT_EQ(log.lines,
        (QStringList { QStringLiteral("========== 실행 시작(FTP) =========="),
            QStringLiteral("대상 프린터: 127.0.0.1:8080"), QStringLiteral("등록 인원: 2명"), QStringLiteral("실행 중"),
            QStringLiteral("✅ 전체 완료 (로그아웃 포함)"),
            QStringLiteral("결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 0") }));
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Success);
    EXPECT_EQ(outcome.title, QStringLiteral("완료"));
    EXPECT_EQ(outcome.text, QStringLiteral("FTP 등록 완료!\n프린터: 127.0.0.1:8080\n인원: 2명\n로그아웃까지 완료"));
}

// One exception and what must come of it. text leaves out the tally, which the loop adds, and line
// is the log line for the failure.
struct FailureCase
{
    const char *what;
    std::function<void()> raise;
    RunOutcome::Kind kind;
    QString title;
    QString text;
    QString line;
};

// Each case throws from the callback. A time-out has its own kind and title; the other exceptions,
// a standard one included, end as a Failure titled 오류. What the facility's exceptions quote is
// escaped both in the outcome's text and in the log.
TEST(RunCommand, FailuresAreLoggedAndReportedByKind)
{
    const QString timeout = QStringLiteral("\"work\" 프레임의 링크 \"사용자 추가\"가 8초 안에 나타나지 않았습니다.");
    const std::vector<FailureCase> cases = {
        { "time-out", [&] { throw automation::AutomationTimeout(timeout); }, RunOutcome::Kind::Timeout,
            QStringLiteral("타임아웃"), QStringLiteral("화면 로딩/요소 탐색 시간이 초과됐습니다.\n\n") + timeout,
            QStringLiteral("❌ 타임아웃: ") + timeout },
        { "facility error",
            [] {
                throw automation::AutomationError(
                    QStringLiteral("페이지를 열지 못했습니다(net::ERR_CONNECTION_REFUSED)"));
            },
            RunOutcome::Kind::Failure, QStringLiteral("오류"),
            QStringLiteral("페이지를 열지 못했습니다(net::ERR_CONNECTION_REFUSED)"),
            QStringLiteral("❌ 오류: 페이지를 열지 못했습니다(net::ERR_CONNECTION_REFUSED)") },
        { "own failure", [] { throw ConsoleFailure(QStringLiteral("폴더 수신처 선택 요소를 찾지 못했습니다.")); },
            RunOutcome::Kind::Failure, QStringLiteral("오류"),
            QStringLiteral("폴더 수신처 선택 요소를 찾지 못했습니다."),
            QStringLiteral("❌ 오류: 폴더 수신처 선택 요소를 찾지 못했습니다.") },
        // Page text inside the facility's texts is shown escaped; the call log keeps its line breaks.
        { "time-out quoting the page",
            [] {
                // The escape character and U+2028 come out as visible codes, while the line feeds
                // stay real. Unescaped, quoted page text could act on a terminal or pass for a log
                // line of its own, like the time and tick mark here.
                throw automation::AutomationTimeout(QStringLiteral(
                    "링크 \"x\"를 8초 안에 클릭하지 못했습니다.\n진행 기록:\n  - <a>\x1b[2J\u2028[10:00:00] ✅</a>"));
            },
            RunOutcome::Kind::Timeout, QStringLiteral("타임아웃"),
            QStringLiteral("화면 로딩/요소 탐색 시간이 초과됐습니다.\n\n링크 \"x\"를 8초 안에 클릭하지 "
                           "못했습니다.\n진행 기록:\n  - "
                           "<a>\\x1b[2J\\u2028[10:00:00] ✅</a>"),
            QStringLiteral("❌ 타임아웃: 링크 \"x\"를 8초 안에 클릭하지 못했습니다.\n진행 기록:\n  - "
                           "<a>\\x1b[2J\\u2028[10:00:00] ✅</a>") },
        { "facility error quoting the page",
            [] {
                // U+202E, which would reverse the text after it, becomes a visible code like the
                // control characters. The carriage return is escaped too, unlike the line feeds in
                // the case before.
                throw automation::AutomationError(
                    QStringLiteral("값 읽기 작업을 하지 못했습니다: \u202Eevil\x07\r\u0085"));
            },
            RunOutcome::Kind::Failure, QStringLiteral("오류"),
            QStringLiteral("값 읽기 작업을 하지 못했습니다: \\u202eevil\\x07\\x0d\\x85"),
            QStringLiteral("❌ 오류: 값 읽기 작업을 하지 못했습니다: \\u202eevil\\x07\\x0d\\x85") },
        // A lost browser or page is said to be one, before the facility's own text.
        { "browser gone",
            [] {
                // The cause picks the opening words, and the facility's own text follows after a
                // colon.
                throw automation::BrowserGone(automation::BrowserGone::Cause::BrowserClosed,
                    QStringLiteral("클릭 작업 중에 브라우저와의 연결이 끊겼습니다.\x1b"));
            },
            RunOutcome::Kind::Failure, QStringLiteral("오류"),
            QStringLiteral(
                "브라우저가 예기치 않게 종료되었습니다: 클릭 작업 중에 브라우저와의 연결이 끊겼습니다.\\x1b"),
            QStringLiteral(
                "❌ 오류: 브라우저가 예기치 않게 종료되었습니다: 클릭 작업 중에 브라우저와의 연결이 끊겼습니다.\\x1b") },
        { "page crashed",
            [] {
                throw automation::BrowserGone(automation::BrowserGone::Cause::PageCrashed,
                    QStringLiteral("값 읽기 작업 중에 페이지가 비정상 종료되었습니다."));
            },
            RunOutcome::Kind::Failure, QStringLiteral("오류"),
            QStringLiteral("페이지가 응답하지 않습니다: 값 읽기 작업 중에 페이지가 비정상 종료되었습니다."),
            QStringLiteral("❌ 오류: 페이지가 응답하지 않습니다: 값 읽기 작업 중에 페이지가 비정상 종료되었습니다.") },
        { "other exception", [] { throw std::runtime_error("bad_alloc 한글"); }, RunOutcome::Kind::Failure,
            QStringLiteral("오류"), QStringLiteral("bad_alloc 한글"), QStringLiteral("❌ 오류: bad_alloc 한글") },
    };
    for (const FailureCase &c : cases) {
        RecordingLog log;
        const RunOutcome outcome = run_command(
            prepare_run(good_request()), [&](auto &&...) { c.raise(); }, log);
        EXPECT_EQ(outcome.kind, c.kind) << c.what;
        EXPECT_EQ(outcome.title, c.title) << c.what;
        // The request has one item and the callback throws before reporting progress, so the tally
        // shows 1 not tried.
        EXPECT_EQ(outcome.text, c.text + QStringLiteral("\n\n결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 1")) << c.what;
        // Three opening lines, the failure and the tally make 5. A shorter list must end the test
        // here, as indexes 3 and 4 are read next.
        ASSERT_EQ(log.lines.size(), 5) << c.what;
        EXPECT_EQ(log.lines[3], c.line) << c.what;
        EXPECT_EQ(log.lines[4], QStringLiteral("결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 1")) << c.what;
    }
}

// check_command hands on the sign-in alone, without items, and logs neither a head count nor a
// tally. The same check function serves a good request and then one without a printer.
TEST(CheckCommand, HandsTheCheckedSignInOnOrEndsAtItsProblem)
{
    std::optional<std::pair<SignIn, bool>> received;
    const CheckFunction check = [&](const SignIn &sign_in, bool headful, ProgressLog &, RunProgress &) {
        received = { sign_in, headful };
    };
    RecordingLog log;
    const RunOutcome outcome = check_command(prepare_check(good_request()), check, log);

    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->first,
        (SignIn { QStringLiteral("127.0.0.1:8080"), QStringLiteral("admin"), QStringLiteral(" secret ") }));
    EXPECT_FALSE(received->second);
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Success);
    EXPECT_EQ(log.lines,
        (QStringList { QStringLiteral("========== 접속 확인 시작 =========="),
            QStringLiteral("대상 프린터: 127.0.0.1:8080"), QStringLiteral("✅ 접속 확인 성공") }));

    // Both records are cleared, or the first half's call and log lines would fail the expectations
    // below.
    received.reset();
    log.lines.clear();
    RunRequest no_printer = good_request();
    no_printer.sign_in.printer_address = QStringLiteral(" ");
    const RunOutcome problem = check_command(prepare_check(no_printer), check, log);
    EXPECT_EQ(problem.kind, RunOutcome::Kind::InputProblem);
    EXPECT_EQ(problem.text, QStringLiteral("프린터 IP를 선택하세요."));
    EXPECT_FALSE(received.has_value());
    EXPECT_TRUE(log.lines.isEmpty());
}

} // namespace
} // namespace tavelin
