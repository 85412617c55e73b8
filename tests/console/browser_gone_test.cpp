/*
 * Checks that losing the browser or crashing the page ends a registration run at once, even at
 * steps that recover from ordinary failures. Each GuardedStep names one action on one target; the
 * test tells the fake console to fail there, runs a single item and expects BrowserGone to come
 * out with that action and target. The last log line then shows that nothing was logged after the
 * failing step.
 */
#include <gtest/gtest.h>

#include "automation/automation_error.h"
#include "console_fixture.h"

namespace tavelin::test {
namespace {

using automation::BrowserGone;

const QString folder_in_form = work + QStringLiteral("요소 #form_STEP 안의 텍스트 \"폴더 수신처\"");
const QString folder_anywhere = work + QStringLiteral("텍스트 \"폴더 수신처\"");
const QString ftp_radio = work + QStringLiteral("라디오 버튼 \"FTP\"");
const QString ftp_text = work + QStringLiteral("텍스트 \"FTP\"(정확히)");
const QString next = work_button(QStringLiteral("다음으로 이동"));

// A step whose failure a fallback, a second try or silence would otherwise take.
struct GuardedStep
{
    const char *what;
    QString action;
    QString description;
    // Tells apart repeated calls with the same action and target. The button to move on is pressed
    // after the name, the destination type and the FTP details, so the click of the extra step is
    // the fourth.
    int nth_call = 0;
    QString last_line; // the last line logged before the step
    QString failed_first = {}; // a second try's first try, which fails as usual
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GuardedStep; failures then show the name of the step.
void PrintTo(const GuardedStep &step, std::ostream *os)
{
    *os << step.what;
}

class BrowserGoneAt : public testing::TestWithParam<GuardedStep>
{
};

// Whatever the step would do with an ordinary failure, a lost browser or a crashed page leaves the
// run at once with the automation's own failure: no fallback line, no Korean re-wording, no sign-out.
TEST_P(BrowserGoneAt, PassesThroughUnchanged)
{
    const GuardedStep &step = GetParam();
    for (const auto failure : { FakeConsole::Failure::BrowserClosed, FakeConsole::Failure::PageCrashed }) {
        // A new run for each kind of failure, so that neither the log nor the planned failures
        // carry over.
        FakeRun run;
        run.console.fail(step.action, step.description, failure, step.nth_call);
        // Splits at the first space only: "click " plus a target gives the action click and the
        // whole target, which has spaces of its own. This first try fails in the ordinary way, so
        // the run gets to the second try, where the browser is lost.
        if (!step.failed_first.isEmpty())
            run.console.fail(step.failed_first.section(u' ', 0, 0), step.failed_first.section(u' ', 1));
        try {
            // Returning normally is a failure, and so is an exception of another type, which the
            // handler below does not catch.
            run({ make_item(QStringLiteral("스캔")) });
            ADD_FAILURE() << "the run went on";
        } catch (const BrowserGone &gone) {
            const bool crashed = failure == FakeConsole::Failure::PageCrashed;
            EXPECT_EQ(gone.cause(), crashed ? BrowserGone::Cause::PageCrashed : BrowserGone::Cause::BrowserClosed);
            EXPECT_EQ(gone.facts().operation, step.action) << "the engine's failure travels up unchanged";
            EXPECT_EQ(gone.facts().target, step.description);
        }
        // Stops here on an empty log, as last() needs at least one line.
        ASSERT_FALSE(run.log.lines.isEmpty());
        EXPECT_EQ(run.log.lines.last(), step.last_line);
        // The console must be stopped even though the run was left by an exception.
        EXPECT_TRUE(run.console.stopped());
    }
}

// The last argument makes each test name from the step's label, so labels must be unique and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(RegistrationRun, BrowserGoneAt,
    testing::Values(GuardedStep { "LoadedSign", QStringLiteral("wait_for_element"),
                        work + QStringLiteral("텍스트 \"완료됨\""), 0, QStringLiteral("클릭: 주소록") },
        GuardedStep { "DestinationTypeFirstTry", QStringLiteral("click"), folder_in_form, 0,
            QStringLiteral("클릭: 사용자 추가") },
        GuardedStep { "DestinationTypeSecondTry", QStringLiteral("click"), folder_anywhere, 0,
            QStringLiteral("클릭: 사용자 추가"), QStringLiteral("click ") + folder_in_form },
        GuardedStep {
            "ProtocolFirstTry", QStringLiteral("check"), ftp_radio, 0, QStringLiteral("클릭: 다음(이름 완료)") },
        GuardedStep { "ProtocolSecondTry", QStringLiteral("click"), ftp_text, 0,
            QStringLiteral("클릭: 다음(이름 완료)"), QStringLiteral("check ") + ftp_radio },
        GuardedStep { "TabAfterAFill", QStringLiteral("press"), QStringLiteral("Tab"), 1,
            QStringLiteral("클릭: 다음(수신처 유형 완료)") },
        GuardedStep { "ReadBack", QStringLiteral("read_input_value"), password_confirm_field, 0,
            QStringLiteral("✅ 로그인 암호 입력 OK") },
        GuardedStep { "ExtraStep", QStringLiteral("click"), next, 4, QStringLiteral("클릭: 다음(FTP 정보 입력 완료)") },
        GuardedStep { "Confirmation", QStringLiteral("click"), work_button(QStringLiteral("확인")), 0,
            QStringLiteral("클릭: 다음(추가 STEP 감지)") },
        GuardedStep { "RefreshLink", QStringLiteral("click"), work_link(QStringLiteral("새로 고침")), 0,
            QStringLiteral("주소록 준비 완료(사용자 추가 링크 확인)") },
        GuardedStep { "CompletionText", QStringLiteral("wait_for_element"), work + QStringLiteral("텍스트 /완료/"), 0,
            QStringLiteral("새로고침 후 '완료/완료됨' 메시지 대기 중...") },
        GuardedStep { "SignOut", QStringLiteral("click"), header + QStringLiteral("링크 \"로그아웃\""), 0,
            QStringLiteral("✅ '완료' 메시지 감지") }),
    [](const testing::TestParamInfo<GuardedStep> &info) { return std::string(info.param.what); });

} // namespace
} // namespace tavelin::test
