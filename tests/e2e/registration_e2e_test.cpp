/*
 * Runs complete registrations with a real browser against a simulated console. Each test starts
 * the simulator with options that shape its behaviour, runs the items against its address, and
 * compares three views of the same run: the outcome shown to the operator, the progress log, and
 * what the console recorded. Single behaviours are covered by table rows for the Variation suite,
 * while the written-out tests check exact texts, order and secrets.
 */
#include <gtest/gtest.h>

#include "e2e_fixture.h"

namespace tavelin::test {
namespace {

TEST_F(RegistrationE2e, ThreeItemsAreRegisteredInOrderWithEveryField)
{
    // Dialogs come up in two places here, as an alert and as a confirm, so the run succeeds only
    // if neither kind holds it up.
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
    // The arrays are compared whole, so a wrong order, a missing field or an extra entry fails.
    EXPECT_EQ(state.value(QStringLiteral("entries")).toArray(), three_entries());
    EXPECT_EQ(state.value(QStringLiteral("sign_ins")).toInt(), 1);
    EXPECT_EQ(state.value(QStringLiteral("sign_outs")).toInt(), 1);

    // The opening lines are compared word for word, including the browser's path, so this holds
    // only where the system browser is found as /usr/bin/chromium.
    EXPECT_EQ(run.lines.mid(0, 4),
        (QStringList { QStringLiteral("========== 실행 시작(FTP) =========="),
            QStringLiteral("대상 프린터: ") + sim.address(), QStringLiteral("등록 인원: 3명"),
            QStringLiteral("시스템 브라우저 사용: chrome (/usr/bin/chromium)") }));
    // Once per item: three items must give three completion messages and three clicks of each
    // optional step.
    EXPECT_EQ(run.lines.count(QStringLiteral("✅ '완료' 메시지 감지")), 3);
    EXPECT_EQ(run.lines.count(QStringLiteral("클릭: 다음(추가 STEP 감지)")), 3);
    EXPECT_EQ(run.lines.count(QStringLiteral("클릭: 확인(있으면)")), 3);
    // The name keeps its comma and quotes, and the port is logged as entered, with its plus sign.
    EXPECT_TRUE(run.lines.contains(
        QStringLiteral("등록 시작(FTP): 이름='Scan, \"Reception\"', 서버='192.0.2.11:+2121', 유저='anonymous'")));
    // A dialog is logged when the page raises it, which may fall between the sign-out's lines.
    QStringList steps = run.lines;
    steps.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("대화 상자 닫음(")); });
    EXPECT_EQ(steps.mid(steps.size() - 3),
        (QStringList { QStringLiteral("✅ 로그아웃 클릭 완료"), QStringLiteral("✅ 전체 완료 (로그아웃 포함)"),
            QStringLiteral("결과: 등록됨 3, 확인 필요 0, 실패 0, 미시도 0") }));
    // The helper returns the offending lines themselves, so a failure prints which line gave a
    // secret away.
    EXPECT_EQ(lines_with_secrets(
                  run.lines, { QStringLiteral("관리자-암호"), QStringLiteral("s3cret!"), QStringLiteral("p@ss word") }),
        QStringList {});
    EXPECT_FALSE(run.lines.contains(sign_in_hint));
    expect_clean();
}

// A wrong administrator password, each way a console answers it: the run ends a few seconds after the
// submit, well before the engine's default limit, names the sign-in and never tries the items.
TEST_F(RegistrationE2e, WrongAdministratorPasswordEndsTheRunWithTheSignInHint)
{
    const QString refused = QStringLiteral("로그인을 제출한 뒤 콘솔이 2초 동안 계속 로그아웃 상태를 보였습니다.");
    for (const QString &answer : { QStringLiteral("form"), QStringLiteral("alert"), QStringLiteral("frameset") }) {
        SCOPED_TRACE(answer.toStdString());
        // The 400 ms delay is well below the two seconds for which the console must look signed
        // out, as the expected message says.
        SimProcess sim(quick
            + QStringList { QStringLiteral("--admin-password"), QStringLiteral("맞는-암호"),
                QStringLiteral("--failed-sign-in"), answer, QStringLiteral("--step-delay-ms"), QStringLiteral("400") });
        ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();

        const E2eRun run = run_against(sim.address(), three_rows(), QStringLiteral("틀린-암호"));

        EXPECT_EQ(run.outcome.kind, RunOutcome::Kind::Failure) << run.outcome.text.toStdString();
        EXPECT_TRUE(run.outcome.sign_in_not_taken);
        const QString result = QStringLiteral("결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 3");
        // The console that answers in an alert has its reason named too.
        QStringList hints { sign_in_hint };
        if (answer == QStringLiteral("alert"))
            hints << QStringLiteral(
                "콘솔이 오류를 알렸습니다: 로그인 사용자 이름 또는 로그인 암호가 올바르지 않습니다.");
        // The expected end of the log: four lines when the console answered with an alert (hint,
        // console's reason, error, result), three otherwise.
        const QStringList last = hints + QStringList { QStringLiteral("❌ 오류: ") + refused, result };
        // With fewer lines the start position below would be negative, so the test stops here
        // instead.
        ASSERT_GE(run.lines.size(), last.size());
        EXPECT_EQ(run.lines.mid(run.lines.size() - last.size()), last);
        // This click belongs to the way to the address book, so its absence shows the run stopped
        // at the sign-in.
        EXPECT_FALSE(run.lines.contains(QStringLiteral("클릭: 장치 관리")));
        // The box leads with the operator's reason.
        EXPECT_EQ(run.outcome.text,
            hints.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") + refused + QStringLiteral("\n\n") + result);
        // One refused attempt means that the password was submitted once and not tried again.
        EXPECT_EQ(sim.state().value(QStringLiteral("failed_sign_ins")).toInt(), 1);
        EXPECT_EQ(lines_with_secrets(run.lines, { QStringLiteral("틀린-암호"), QStringLiteral("맞는-암호") }),
            QStringList {});
    }
    expect_clean();
}

// A console whose last wizard page reports a full address book, stores nothing and goes back to the
// list, which greets with a notice of its own: the item needs checking, with the console's words.
TEST_F(RegistrationE2e, AnErrorOfTheLastWizardPageLeavesTheItemToBeChecked)
{
    // The list's own alert comes after the error, so the run must keep the earlier text as its
    // reason and not simply the latest dialog.
    SimProcess sim(quick
        + QStringList {
            QStringLiteral("--address-book-full"), QStringLiteral("--dialog-work"), QStringLiteral("alert") });
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();

    const E2eRun run = run_against(sim.address(), three_rows());

    const QString reason = QStringLiteral("콘솔이 오류를 알렸습니다: 오류: 주소록이 가득 찼습니다…");
    EXPECT_EQ(run.outcome.kind, RunOutcome::Kind::Failure) << run.outcome.text.toStdString();
    EXPECT_EQ(run.outcome.text, reason + QStringLiteral("\n\n결과: 등록됨 0, 확인 필요 1, 실패 0, 미시도 2"));
    std::vector<ItemStatus> statuses;
    for (const ItemOutcome &item : run.outcome.items)
        statuses.push_back(item.status);
    // The first item went through the wizard to its end, so it counts as unclear and not as
    // failed; the others were never begun. This agrees with the 0, 1, 0 and 2 of the result line.
    EXPECT_EQ(statuses, (std::vector { ItemStatus::NeedsCheck, ItemStatus::NotTried, ItemStatus::NotTried }));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("대화 상자 닫음(alert): 오류: 주소록이 가득 찼습니다…")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("❌ 오류: ") + reason));
    EXPECT_EQ(sim.state().value(QStringLiteral("entries")).toArray(), QJsonArray {});
    expect_clean();
}

const QString type_fallback = QStringLiteral("선택: 폴더 수신처(fallback)");

INSTANTIATE_TEST_SUITE_P(Quick, Variation,
    testing::Values(VariationCase { "TrimmingConsole", quick + QStringList { QStringLiteral("--trim-fields") }, 3,
                        RunOutcome::Kind::Success, ok, {}, {}, 3, true },
        // The address book greets with an alert every time it shows: a notice, no error.
        VariationCase { "AddressBookNotices",
            quick + QStringList { QStringLiteral("--dialog-work"), QStringLiteral("alert") }, 2,
            RunOutcome::Kind::Success, ok,
            { QStringLiteral("대화 상자 닫음(alert): 알림: 토너(검정) 잔량이 적습니다. 교체를 준비하십시오.") }, {},
            2 },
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
    // The port must outlive the inner block, whose end stops the simulator and leaves nobody
    // listening there.
    int port = 0;
    {
        SimProcess sim; // a port that was free a moment ago, now closed again
        ASSERT_TRUE(sim.running());
        port = sim.port();
    }
    const E2eRun run = run_against(QStringLiteral("127.0.0.1:%1").arg(port), three_rows());
    EXPECT_EQ(run.outcome.kind, RunOutcome::Kind::Failure);
    EXPECT_EQ(run.outcome.title, QStringLiteral("오류"));
    // The next line reads the last line but one, which needs at least two.
    ASSERT_GE(run.lines.size(), 2);
    const QString outcome_line = run.lines[run.lines.size() - 2];
    EXPECT_TRUE(outcome_line.startsWith(QStringLiteral("❌ 오류: "))) << outcome_line.toStdString();
    // All three items count as not tried, since the run failed before reaching the first.
    EXPECT_EQ(run.lines.last(), QStringLiteral("결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 3"));
    EXPECT_FALSE(run.lines.contains(QStringLiteral("클릭: 로그인")));
    EXPECT_FALSE(run.lines.contains(sign_in_hint)); // an error page tells nothing about the sign-in
    expect_clean();
}

} // namespace
} // namespace tavelin::test
