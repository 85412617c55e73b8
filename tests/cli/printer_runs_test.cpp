#include <gtest/gtest.h>

#include "cli/printer_runs.h"
#include "fake_automation.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

using Kind = RunOutcome::Kind;

RunOutcome outcome(Kind kind, const QString &text, std::vector<ItemStatus> statuses)
{
    RunOutcome result { kind, {}, text, {}, {} };
    for (std::size_t i = 0; i < statuses.size(); ++i)
        result.items.push_back({ i, statuses[i] });
    return result;
}

TEST(PrinterRuns, EveryPrinterInTurnWithBannersAndASummary)
{
    const std::map<QString, RunOutcome> outcomes = {
        { QStringLiteral("a:1"),
            outcome(Kind::Failure, QStringLiteral("로그인 실패"), { ItemStatus::NotTried, ItemStatus::NotTried }) },
        { QStringLiteral("b"), outcome(Kind::Success, {}, { ItemStatus::Registered, ItemStatus::Registered }) },
        { QStringLiteral("[::1]"),
            outcome(Kind::Timeout, QStringLiteral("시간 초과"), { ItemStatus::Registered, ItemStatus::NeedsCheck }) },
    };
    test::RecordingLog log;
    QStringList reported;
    const auto runs = run_printers(
        { QStringLiteral("a:1"), QStringLiteral("b"), QStringLiteral("[::1]") },
        [&](const QString &address) {
            log.log(QStringLiteral("run ") + address);
            return outcomes.at(address);
        },
        log, [&](const QString &text) { reported.append(text); });

    EXPECT_EQ(log.lines,
        (QStringList { QStringLiteral("===== 프린터 1/3: a:1 ====="), QStringLiteral("run a:1"),
            QStringLiteral("===== 프린터 2/3: b ====="), QStringLiteral("run b"),
            QStringLiteral("===== 프린터 3/3: [::1] ====="), QStringLiteral("run [::1]"),
            QStringLiteral("===== 프린터별 결과 ====="),
            QStringLiteral("a:1: 오류 — 등록됨 0, 확인 필요 0, 실패 0, 미시도 2"),
            QStringLiteral("b: 완료 — 등록됨 2, 확인 필요 0, 실패 0, 미시도 0"),
            QStringLiteral("[::1]: 타임아웃 — 등록됨 1, 확인 필요 1, 실패 0, 미시도 0") }));
    EXPECT_EQ(reported, (QStringList { QStringLiteral("a:1: 로그인 실패"), QStringLiteral("[::1]: 시간 초과") }));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(printer_runs_exit_status(runs), 1);
}

TEST(PrinterRuns, OnePrinterHasNeitherBannerNorSummary)
{
    test::RecordingLog log;
    QStringList reported;
    run_printers(
        { QStringLiteral("a") },
        [&](const QString &) { return outcome(Kind::Timeout, QStringLiteral("시간 초과"), { ItemStatus::Failed }); },
        log, [&](const QString &text) { reported.append(text); });
    EXPECT_EQ(log.lines, QStringList {});
    EXPECT_EQ(reported, QStringList { QStringLiteral("시간 초과") });
}

TEST(PrinterRuns, ExitStatusIsTheWorstKindOfEnd)
{
    const std::vector<std::pair<std::vector<Kind>, int>> cases = {
        { { Kind::Success }, 0 },
        { { Kind::Success, Kind::Success }, 0 },
        { { Kind::Timeout }, 3 },
        { { Kind::Success, Kind::Timeout, Kind::Timeout }, 3 },
        { { Kind::Failure }, 1 },
        { { Kind::Timeout, Kind::Failure, Kind::Success }, 1 },
        { { Kind::InputProblem, Kind::Success }, 1 },
        { { Kind::Failure, Kind::Stopped }, 130 },
    };
    for (const auto &[kinds, status] : cases) {
        std::vector<PrinterRun> runs;
        for (Kind kind : kinds)
            runs.push_back({ QStringLiteral("p"), outcome(kind, {}, {}) });
        EXPECT_EQ(printer_runs_exit_status(runs), status) << kinds.size();
    }
}

TEST(PrinterRuns, AStopEndsTheCurrentPrinterAndStartsNoFurtherOne)
{
    test::RecordingLog log;
    StopRequest stop;
    QStringList ran;
    const auto runs = run_printers(
        { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") },
        [&](const QString &address) {
            ran.append(address);
            stop.request(); // Ctrl+C during the first printer's run
            return outcome(Kind::Stopped, QStringLiteral("⏹ 중지됨 (로그아웃 포함)"),
                { ItemStatus::Registered, ItemStatus::NotTried });
        },
        log, [](const QString &) { ADD_FAILURE() << "a stop is no failure to report"; }, &stop);

    EXPECT_EQ(ran, QStringList { QStringLiteral("a") });
    EXPECT_EQ(log.lines.mid(log.lines.size() - 4),
        (QStringList { QStringLiteral("===== 프린터별 결과 ====="),
            QStringLiteral("a: 중지 — 등록됨 1, 확인 필요 0, 실패 0, 미시도 1"), QStringLiteral("b: 시작 안 함 (중지)"),
            QStringLiteral("c: 시작 안 함 (중지)") }));
    EXPECT_EQ(printer_runs_exit_status(runs), 130);
}

} // namespace
} // namespace tavelin
