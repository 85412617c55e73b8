/*
 * Holds the runs that must sit through a limit before they can go on or give up. The first part
 * adds rows to the shared Variation suite; the second starts the real command-line program against
 * a console that stalls after a registration. Those tests compare exit status, both output streams
 * and what the simulator stored, so a run that reports one thing and does another is noticed.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cli_process.h"
#include "e2e_fixture.h"

// Cases that wait out the console's long limits (25000 ms, and the engine's 30000 ms default).
namespace tavelin::test {
namespace {

// In the last row the console refuses the second of three names, so one entry remains. The
// expected text puts the console's own reason before the symptom the wizard met, the FTP radio it
// could not find. The third item is never started and no sign-out is logged.
INSTANTIATE_TEST_SUITE_P(Slow, Variation,
    testing::Values(
        VariationCase { "NoFtpRadioAfterTheDefaultLimit", quick + QStringList { QStringLiteral("--no-ftp-radio") }, 1,
            RunOutcome::Kind::Success, ok, { QStringLiteral("체크: 프로토콜 FTP(fallback)") },
            { QStringLiteral("체크: 프로토콜 FTP") }, 1 },
        VariationCase { "NoCompletionTextAfterRefresh",
            quick + QStringList { QStringLiteral("--no-done-after-refresh") }, 1, RunOutcome::Kind::Success, ok,
            { QStringLiteral("주의: '완료' 문구를 못 찾음 → 사용자 추가 링크로 준비 판단") },
            { QStringLiteral("✅ '완료' 메시지 감지") }, 1 },
        VariationCase { "SecondOfThreeRejected",
            quick + QStringList { QStringLiteral("--fail-at-item"), QStringLiteral("2") }, 3, RunOutcome::Kind::Failure,
            QStringLiteral("콘솔이 오류를 알렸습니다: 이 이름은 등록할 수 없습니다. 다른 이름을 입력하십시오.\n\n"
                           "프로토콜 FTP 라디오를 찾지 못했습니다."),
            { QStringLiteral("클릭: 다음(이름 완료)"),
                QStringLiteral("대화 상자 닫음(alert): 이 이름은 등록할 수 없습니다. 다른 이름을 입력하십시오.") },
            { QStringLiteral("등록 시작(FTP): 이름='영업팀 스캔', 서버='192.0.2.12:21', 유저='user.name'"),
                QStringLiteral("✅ 로그아웃 클릭 완료") },
            1 }),
    case_name);

// Adds nothing to the fixture; the separate suite name lets a filter select these tests on their
// own.
class CliE2eSlow : public RegistrationE2e
{
};

TEST_F(CliE2eSlow, AddressBookNeverReadyAgainTimesOutWithExitThreeAndKeepsTheFirstItem)
{
    SimProcess sim(quick + QStringList { QStringLiteral("--stall-after-registration") });
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    // The file goes to the scratch directory, which is outside the one watched for leftovers.
    const QString csv = write_file(hygiene.scratch_path(), QStringLiteral("items.csv"),
        "name,host,port,user,pw,pw_confirm\n"
        "하나,192.0.2.10,21,scanner,s3cret!,s3cret!\n"
        "둘,192.0.2.11,21,scanner,s3cret!,s3cret!\n");
    const QString password;
    const CliResult result = run_cli({ QStringLiteral("--printer"), sim.address(), QStringLiteral("--admin-id"),
                                         QStringLiteral("admin"), QStringLiteral("--items"), csv },
        &password);

    EXPECT_EQ(result.exit_code, 3) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("화면 로딩/요소 탐색 시간이 초과됐습니다.\n\n")))
        << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("] ❌ 타임아웃: "))) << result.out.toStdString();
    // The start line of an item carries its name in this form, so its absence shows that the
    // second item was never begun.
    EXPECT_FALSE(result.out.contains(QStringLiteral("이름='둘'")));
    EXPECT_FALSE(result.out.contains(QStringLiteral("s3cret!")));
    const QJsonObject state = sim.state();
    const QJsonArray entries = state.value(QStringLiteral("entries")).toArray();
    // Fatal on a mismatch, because the next check indexes the first entry.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("하나"));
    // A run that times out ends without signing out.
    EXPECT_EQ(state.value(QStringLiteral("sign_outs")).toInt(), 0);
    expect_clean();
}

// A time-out on one printer and success on the other: the time-out's exit status, every item on the
// second printer.
TEST_F(CliE2eSlow, TwoPrintersTheFirstNeverReadyAgainExitsThreeAndTheSecondGetsEveryItem)
{
    // The stalling printer is listed first and the healthy one last, so the status 3 expected
    // below shows that a later success does not replace an earlier time-out.
    SimProcess stalling(quick + QStringList { QStringLiteral("--stall-after-registration") });
    SimProcess sim(quick);
    ASSERT_TRUE(stalling.running() && sim.running());
    const QString csv = write_file(hygiene.scratch_path(), QStringLiteral("items.csv"),
        "name,host,port,user,pw,pw_confirm\n"
        "하나,192.0.2.10,21,scanner,s3cret!,s3cret!\n"
        "둘,192.0.2.11,21,scanner,s3cret!,s3cret!\n");
    const QString password;
    const CliResult result
        = run_cli({ QStringLiteral("--printer"), stalling.address(), QStringLiteral("--printer"), sim.address(),
                      QStringLiteral("--admin-id"), QStringLiteral("admin"), QStringLiteral("--items"), csv },
            &password);

    EXPECT_EQ(result.exit_code, 3) << result.err.toStdString();
    EXPECT_EQ(stalling.entry_count(), 1);
    EXPECT_EQ(sim.entry_count(), 2);
    // Only the start of this summary is compared, leaving the stalled printer's counts open; the
    // healthy printer's line is matched to its end, with 2 registered and 0 in the other counts.
    EXPECT_TRUE(result.out.contains(QStringLiteral("] %1: 타임아웃 — 등록됨 ").arg(stalling.address())))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(
        QStringLiteral("] %1: 완료 — 등록됨 2, 확인 필요 0, 실패 0, 미시도 0\n").arg(sim.address())))
        << result.out.toStdString();
    // With two printers the error text is led by the address it belongs to; the run with one
    // printer above begins directly with the message.
    EXPECT_TRUE(
        result.err.startsWith(stalling.address() + QStringLiteral(": 화면 로딩/요소 탐색 시간이 초과됐습니다.")))
        << result.err.toStdString();
    EXPECT_FALSE(result.out.contains(QStringLiteral("s3cret!")));
    expect_clean();
}

} // namespace
} // namespace tavelin::test
