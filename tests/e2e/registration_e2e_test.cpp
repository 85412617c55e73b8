#include <gtest/gtest.h>

#include "e2e_fixture.h"

namespace tavelin::test {
namespace {

TEST_F(RegistrationE2e, ThreeItemsAreRegisteredInOrderWithEveryField)
{
    SimProcess sim(quick
        + QStringList { QStringLiteral("--admin-password"), QStringLiteral("관리자-암호"),
            QStringLiteral("--dialog-top"), QStringLiteral("alert"), QStringLiteral("--dialog-work"),
            QStringLiteral("confirm") });
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();

    const E2eRun run = run_against(sim.address(), three_rows(), QStringLiteral("관리자-암호"));

    EXPECT_EQ(run.outcome.kind, RunOutcome::Kind::Success) << run.outcome.text.toStdString();
    EXPECT_EQ(run.outcome.text,
        QStringLiteral("FTP 등록 완료!\n프린터: %1\n인원: 3명\n로그아웃까지 완료").arg(sim.address()));
    const QJsonObject state = sim.state();
    EXPECT_EQ(state.value(QStringLiteral("entries")).toArray(), three_entries());
    EXPECT_EQ(state.value(QStringLiteral("sign_ins")).toInt(), 1);
    EXPECT_EQ(state.value(QStringLiteral("sign_outs")).toInt(), 1);

    EXPECT_EQ(run.lines.mid(0, 4),
        (QStringList { QStringLiteral("========== 실행 시작(FTP) =========="),
            QStringLiteral("대상 프린터: ") + sim.address(), QStringLiteral("등록 인원: 3명"),
            QStringLiteral("시스템 브라우저 사용: chrome (/usr/bin/chromium)") }));
    EXPECT_EQ(run.lines.count(QStringLiteral("✅ '완료' 메시지 감지")), 3);
    EXPECT_EQ(run.lines.count(QStringLiteral("클릭: 다음(추가 STEP 감지)")), 3);
    EXPECT_EQ(run.lines.count(QStringLiteral("클릭: 확인(있으면)")), 3);
    EXPECT_TRUE(run.lines.contains(
        QStringLiteral("등록 시작(FTP): 이름='Scan, \"Reception\"', 서버='192.0.2.11:+2121', 유저='anonymous'")));
    EXPECT_EQ(run.lines.mid(run.lines.size() - 3),
        (QStringList { QStringLiteral("✅ 로그아웃 클릭 완료"), QStringLiteral("✅ 전체 완료 (로그아웃 포함)"),
            QStringLiteral("결과: 등록됨 3, 확인 필요 0, 실패 0, 미시도 0") }));
    EXPECT_EQ(lines_with_secrets(
                  run.lines, { QStringLiteral("관리자-암호"), QStringLiteral("s3cret!"), QStringLiteral("p@ss word") }),
        QStringList {});
    EXPECT_FALSE(run.lines.contains(sign_in_hint));
    expect_clean();
}

// A wrong administrator password, the two ways a console answers it: the run fails at the engine's
// default limit (short here, yet long enough for a loaded machine to send the sign-in) and names the
// sign-in; the items were never tried.
TEST_F(RegistrationE2e, WrongAdministratorPasswordIsNamed)
{
    for (const QString &answer : { QStringLiteral("frameset"), QStringLiteral("alert") }) {
        SCOPED_TRACE(answer.toStdString());
        SimProcess sim(quick
            + QStringList { QStringLiteral("--admin-password"), QStringLiteral("맞는-암호"),
                QStringLiteral("--failed-sign-in"), answer });
        ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();

        const E2eRun run = run_against(sim.address(), three_rows(), QStringLiteral("틀린-암호"), 5000);

        EXPECT_EQ(run.outcome.kind, RunOutcome::Kind::Timeout) << run.outcome.text.toStdString();
        const QString result = QStringLiteral("결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 3");
        ASSERT_GE(run.lines.size(), 3);
        EXPECT_EQ(run.lines[run.lines.size() - 3], sign_in_hint);
        EXPECT_TRUE(run.lines[run.lines.size() - 2].startsWith(QStringLiteral("❌ 타임아웃: ")));
        EXPECT_EQ(run.lines.last(), result);
        // The box leads with the operator's reason, then the time-out's lead line.
        EXPECT_TRUE(run.outcome.text.startsWith(
            sign_in_hint + QStringLiteral("\n\n화면 로딩/요소 탐색 시간이 초과됐습니다.\n\n")))
            << run.outcome.text.toStdString();
        EXPECT_TRUE(run.outcome.text.endsWith(QStringLiteral("\n\n") + result)) << run.outcome.text.toStdString();
        EXPECT_EQ(sim.state().value(QStringLiteral("failed_sign_ins")).toInt(), 1);
        EXPECT_EQ(lines_with_secrets(run.lines, { QStringLiteral("틀린-암호"), QStringLiteral("맞는-암호") }),
            QStringList {});
    }
    expect_clean();
}

const QString type_fallback = QStringLiteral("선택: 폴더 수신처(fallback)");

INSTANTIATE_TEST_SUITE_P(Quick, Variation,
    testing::Values(VariationCase { "TrimmingConsole", quick + QStringList { QStringLiteral("--trim-fields") }, 3,
                        RunOutcome::Kind::Success, ok, {}, {}, 3, true },
        VariationCase { "PlainConsoleWritesNoOptionalLines", {}, 2, RunOutcome::Kind::Success, ok,
            { QStringLiteral("클릭: 다음(FTP 정보 입력 완료)") },
            { QStringLiteral("클릭: 다음(추가 STEP 감지)"), QStringLiteral("클릭: 확인(있으면)") }, 2 },
        VariationCase { "ServerEmptiedOnBlur",
            quick + QStringList { QStringLiteral("--empty-on-blur"), QStringLiteral("folderServerNameIn") }, 2,
            RunOutcome::Kind::Failure, QStringLiteral("서버 이름(필수) 입력 실패. 현재값='' 기대='192.0.2.10'"),
            { QStringLiteral("❌ 오류: 서버 이름(필수) 입력 실패. 현재값='' 기대='192.0.2.10'") },
            { QStringLiteral("✅ 로그아웃 클릭 완료") }, 0 },
        VariationCase { "PasswordConfirmationEmptiedOnBlur",
            quick + QStringList { QStringLiteral("--empty-on-blur"), QStringLiteral("wk_folderPasswordConfirmIn") }, 1,
            RunOutcome::Kind::Failure, QStringLiteral("로그인 암호 확인 입력 실패."),
            { QStringLiteral("✅ 로그인 암호 입력 OK"), QStringLiteral("❌ 오류: 로그인 암호 확인 입력 실패.") }, {},
            0 }),
    case_name);

// Each of these waits out one of the console's limits of 6000 to 8000 ms.
INSTANTIATE_TEST_SUITE_P(Waiting, Variation,
    testing::Values(
        VariationCase { "TypeOutsideTheStepForm", quick + QStringList { QStringLiteral("--type-outside-step") }, 1,
            RunOutcome::Kind::Success, ok, { type_fallback }, { QStringLiteral("선택: 폴더 수신처") }, 1 },
        VariationCase { "NoLoadedSign", quick + QStringList { QStringLiteral("--no-done-status") }, 1,
            RunOutcome::Kind::Success, ok, { QStringLiteral("주소록 준비 완료(사용자 추가 링크 확인)") },
            { QStringLiteral("주소록: '완료됨' 감지") }, 1 },
        VariationCase { "NoRefreshLink", quick + QStringList { QStringLiteral("--no-refresh-link") }, 2,
            RunOutcome::Kind::Success, ok, { QStringLiteral("주의: '새로 고침' 링크를 못 찾음(그래도 대기 시도)") },
            { QStringLiteral("클릭: 새로 고침") }, 2 }),
    case_name);

TEST_F(RegistrationE2e, UnreachableConsoleFailsWithTheEngineText)
{
    int port = 0;
    {
        SimProcess sim; // a port that was free a moment ago, now closed again
        ASSERT_TRUE(sim.running());
        port = sim.port();
    }
    const E2eRun run = run_against(QStringLiteral("127.0.0.1:%1").arg(port), three_rows());
    EXPECT_EQ(run.outcome.kind, RunOutcome::Kind::Failure);
    EXPECT_EQ(run.outcome.title, QStringLiteral("오류"));
    ASSERT_GE(run.lines.size(), 2);
    const QString outcome_line = run.lines[run.lines.size() - 2];
    EXPECT_TRUE(outcome_line.startsWith(QStringLiteral("❌ 오류: "))) << outcome_line.toStdString();
    EXPECT_EQ(run.lines.last(), QStringLiteral("결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 3"));
    EXPECT_FALSE(run.lines.contains(QStringLiteral("클릭: 로그인")));
    EXPECT_FALSE(run.lines.contains(sign_in_hint)); // an error page tells nothing about the sign-in
    expect_clean();
}

} // namespace
} // namespace tavelin::test
