/*
 * Runs several printers through run_printers with made-up outcomes, and checks the log lines, the
 * error messages, the summary and the exit status. Each test hands over a function that stands for
 * one printer's run, then gives the returned list to log_printer_summary or
 * printer_runs_exit_status. Where runs overlap, a mutex and a condition variable force the order
 * in which they end, so the expected lines do not depend on thread timing.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>

#include "cli/cli_texts.h"
#include "cli/printer_runs.h"
#include "fake_automation.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

using Kind = RunOutcome::Kind;

// Numbers the items from 0 in the order of the given statuses, so a test only lists how each item
// ended.
RunOutcome outcome(Kind kind, const QString &text, std::vector<ItemStatus> statuses, bool sign_in_not_taken = false)
{
    RunOutcome result;
    result.kind = kind;
    result.text = text;
    result.sign_in_not_taken = sign_in_not_taken;
    for (std::size_t i = 0; i < statuses.size(); ++i)
        result.items.push_back({ i, statuses[i] });
    return result;
}

// The members are initialised in the order they are declared, so log has to stand before output,
// which is built from it. The error callback keeps a pointer to this object, so it must not be
// copied or moved while output is in use.
class RecordedOutput
{
public:
    test::RecordingLog log;
    QStringList errors;
    FleetOutput output { log, [this](const QString &text) { errors.append(text); } };
};

TEST(PrinterRuns, EveryPrinterInTurnWithBannersAndASummary)
{
    const std::map<QString, RunOutcome> outcomes = {
        { QStringLiteral("a:1"),
            outcome(Kind::Failure, QStringLiteral("로그인 실패"), { ItemStatus::NotTried, ItemStatus::NotTried }) },
        { QStringLiteral("b"), outcome(Kind::Success, {}, { ItemStatus::Registered, ItemStatus::Registered }) },
        { QStringLiteral("[::1]"),
            outcome(Kind::Timeout, QStringLiteral("시간 초과"), { ItemStatus::Registered, ItemStatus::NeedsCheck }) },
    };
    RecordedOutput recorded;
    // With a limit of 1 the runs follow one another, and their own lines carry no address because
    // the banner above them names the printer.
    const auto runs = run_printers(
        { QStringLiteral("a:1"), QStringLiteral("b"), QStringLiteral("[::1]") }, 1,
        [&](const QString &address, ProgressLog &log) {
            log.log(QStringLiteral("run ") + address);
            return outcomes.at(address);
        },
        recorded.output);
    log_printer_summary(runs, PrinterTask::Register, recorded.log);

    // The counts come from the item statuses: [::1] has one registered item and one that needs a
    // check, hence 1, 1, 0, 0. The error texts are not among these lines, since they go to the
    // error callback.
    EXPECT_EQ(recorded.log.lines,
        (QStringList { QStringLiteral("===== 프린터 1/3: a:1 ====="), QStringLiteral("run a:1"),
            QStringLiteral("===== 프린터 2/3: b ====="), QStringLiteral("run b"),
            QStringLiteral("===== 프린터 3/3: [::1] ====="), QStringLiteral("run [::1]"),
            QStringLiteral("===== 프린터별 결과 ====="),
            QStringLiteral("a:1: 오류 — 등록됨 0, 확인 필요 0, 실패 0, 미시도 2"),
            QStringLiteral("b: 완료 — 등록됨 2, 확인 필요 0, 실패 0, 미시도 0"),
            QStringLiteral("[::1]: 타임아웃 — 등록됨 1, 확인 필요 1, 실패 0, 미시도 0") }));
    // The successful printer b leaves no entry, and the others have their address put in front.
    EXPECT_EQ(
        recorded.errors, (QStringList { QStringLiteral("a:1: 로그인 실패"), QStringLiteral("[::1]: 시간 초과") }));
    ASSERT_EQ(runs.size(), 3u);
    // One failure and one timeout are in the list, and the failure decides.
    EXPECT_EQ(printer_runs_exit_status(runs), 1);
}

TEST(PrinterRuns, TheSummaryCountsTheRowsSkippedAsRegisteredBefore)
{
    PrinterRun some { QStringLiteral("a:1"), outcome(Kind::Success, {}, { ItemStatus::Registered }) };
    // The summary shows how many rows were skipped, not which ones, so these two entries give 2.
    // An empty list, as in the run below, leaves that part of the line out.
    some.skipped = { 0, 2 };
    const PrinterRun none { QStringLiteral("b:2"), outcome(Kind::Success, {}, { ItemStatus::Registered }) };
    test::RecordingLog log;
    log_printer_summary({ some, none }, PrinterTask::Register, log);
    EXPECT_EQ(log.lines,
        (QStringList { QStringLiteral("===== 프린터별 결과 ====="),
            QStringLiteral("a:1: 완료 — 등록됨 1, 확인 필요 0, 실패 0, 미시도 0, 건너뜀(이미 등록됨) 2"),
            QStringLiteral("b:2: 완료 — 등록됨 1, 확인 필요 0, 실패 0, 미시도 0") }));
}

TEST(PrinterRuns, OnePrinterHasNeitherBannerNorSummary)
{
    RecordedOutput recorded;
    // The limit of 4 is higher than the number of printers. What counts is that there is one
    // address, so neither the line nor the error gets a prefix.
    const auto runs = run_printers(
        { QStringLiteral("a") }, 4,
        [&](const QString &, ProgressLog &log) {
            log.log(QStringLiteral("line"));
            return outcome(Kind::Timeout, QStringLiteral("시간 초과"), { ItemStatus::Failed });
        },
        recorded.output);
    log_printer_summary(runs, PrinterTask::Register, recorded.log);
    EXPECT_EQ(recorded.log.lines, QStringList { QStringLiteral("line") });
    EXPECT_EQ(recorded.errors, QStringList { QStringLiteral("시간 초과") });
}

// Three at once, finishing in the reverse order of their start: every line names its printer, and
// the summary keeps the given order. A run that raises is a failed run, not the end of the others.
TEST(PrinterRuns, SeveralAtOnceCarryTheirPrinterAndKeepTheGivenOrder)
{
    // Guards the two sets and the counter below, which the runs change from several threads.
    std::mutex mutex;
    std::condition_variable changed;
    std::set<QString> finished;
    std::set<QString> running;
    std::size_t most_at_once = 0;
    const QStringList addresses
        = { QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("p4") };
    // Waiting releases the lock, so the run that is waited for can enter and finish.
    const auto wait_for = [&](std::unique_lock<std::mutex> &lock, const QString &address) {
        changed.wait(lock, [&] { return finished.count(address) > 0; });
    };
    RecordedOutput recorded;
    const auto runs = run_printers(
        addresses, 3,
        [&](const QString &address, ProgressLog &log) {
            log.log(QStringLiteral("시작"));
            {
                // The block ends before the throw and the return below, so no run leaves while
                // still holding the lock by hand-over to later code.
                std::unique_lock<std::mutex> lock(mutex);
                running.insert(address);
                most_at_once = std::max(most_at_once, running.size());
                changed.notify_all();
                // The first three all run before any ends; then p1 ends after p2, p2 after p3, and p4
                // starts only when one of them is done.
                if (address != QStringLiteral("p4"))
                    changed.wait(lock, [&] { return running.size() + finished.size() >= 3; });
                if (address == QStringLiteral("p1"))
                    wait_for(lock, QStringLiteral("p2"));
                if (address == QStringLiteral("p2"))
                    wait_for(lock, QStringLiteral("p3"));
                // Logged under the lock and before the address counts as finished. A run waiting
                // for this one can therefore write its own last line only afterwards, which the
                // order check below relies on.
                log.log(QStringLiteral("끝"));
                // The address moves from one set to the other under a single lock, so the sum of
                // both sizes never drops. When p3 has ended it is 2 + 1 = 3, and a run that wakes
                // late still gets past the wait for three.
                running.erase(address);
                finished.insert(address);
                changed.notify_all();
            }
            // Thrown only after p3 was entered as finished; otherwise p2, and p1 behind it, would
            // wait forever.
            if (address == QStringLiteral("p3"))
                throw std::runtime_error("로그를 쓰지 못했습니다.");
            return outcome(Kind::Success, {}, {});
        },
        recorded.output);

    // Copied before the summary is written, because summary lines also begin with an address and
    // would give each printer a fourth line.
    const QStringList run_lines = recorded.log.lines;
    log_printer_summary(runs, PrinterTask::Check, recorded.log);
    // The waits make three runs overlap, so a lower number is impossible here and a higher one
    // would mean that p4 started too early.
    EXPECT_EQ(most_at_once, 3u);
    for (const QString &address : addresses) {
        const QString prefix = address + QStringLiteral(": ");
        const QStringList own = run_lines.filter(prefix);
        // A banner, a start and an end line. This holds for p3 too, whose exception comes after
        // its last line.
        ASSERT_EQ(own.size(), 3) << address.toStdString();
        EXPECT_TRUE(own[0].startsWith(prefix + QStringLiteral("===== 프린터 "))) << own[0].toStdString();
        EXPECT_EQ(own.mid(1), (QStringList { prefix + QStringLiteral("시작"), prefix + QStringLiteral("끝") }));
    }
    EXPECT_LT(
        recorded.log.lines.indexOf(QStringLiteral("p3: 끝")), recorded.log.lines.indexOf(QStringLiteral("p1: 끝")));
    // The heading and four printers make five lines. They stand in the given order although p3
    // ended first.
    EXPECT_EQ(recorded.log.lines.mid(recorded.log.lines.size() - 5),
        (QStringList { QStringLiteral("===== 프린터별 결과 ====="), QStringLiteral("p1: 접속 확인 성공"),
            QStringLiteral("p2: 접속 확인 성공"), QStringLiteral("p3: 오류 — 로그를 쓰지 못했습니다."),
            QStringLiteral("p4: 접속 확인 성공") }));
    // The exception's message becomes the run's error text, with the address in front as for other
    // failures.
    EXPECT_EQ(recorded.errors, QStringList { QStringLiteral("p3: 로그를 쓰지 못했습니다.") });
    EXPECT_EQ(printer_runs_exit_status(runs), 1);
}

// The cases rank the statuses: 130 for a stop, then 1 for a failure or an input problem, 4 for a
// sign-in not taken, 3 for a timeout and 0 for success.
TEST(PrinterRuns, ExitStatusTakesAFailureOverASignInProblemOverATimeOut)
{
    struct End
    {
        Kind kind;
        bool sign_in_not_taken = false;
    };
    // The flag outweighs the kind it comes with: a timeout or a failure that carries it gives 4
    // instead of 3 or 1. Another printer's plain failure still brings the result back to 1.
    const End signed_out_timeout { Kind::Timeout, true };
    const End signed_out_failure { Kind::Failure, true };
    const std::vector<std::pair<std::vector<End>, int>> cases = {
        { { { Kind::Success } }, 0 },
        { { { Kind::Success }, { Kind::Success } }, 0 },
        { { { Kind::Timeout } }, 3 },
        { { { Kind::Success }, { Kind::Timeout }, { Kind::Timeout } }, 3 },
        { { signed_out_timeout }, 4 },
        { { signed_out_failure, { Kind::Timeout } }, 4 },
        { { { Kind::Timeout }, signed_out_failure, { Kind::Success } }, 4 },
        { { { Kind::Failure } }, 1 },
        { { signed_out_timeout, { Kind::Failure }, { Kind::Success } }, 1 },
        { { { Kind::InputProblem }, { Kind::Success } }, 1 },
        { { { Kind::Failure }, { Kind::Stopped } }, 130 },
    };
    for (const auto &[ends, status] : cases) {
        std::vector<PrinterRun> runs;
        // The runs share one name and have no items, so the status can depend only on how they
        // ended.
        for (const End &end : ends)
            runs.push_back({ QStringLiteral("p"), outcome(end.kind, {}, {}, end.sign_in_not_taken) });
        EXPECT_EQ(printer_runs_exit_status(runs), status) << ends.size() << " printers, status " << status;
    }
}

// Ctrl+C while two run at once: both finish (as their runs hear the stop themselves) and nothing
// further starts.
TEST(PrinterRuns, AStopStartsNoFurtherPrinter)
{
    StopRequest stop;
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    QStringList ran;
    RecordedOutput recorded;
    // Four printers with two at once leave c and d waiting when the stop comes. The stop is passed
    // in as well, so that run_printers can see it before it starts another one.
    const auto runs = run_printers(
        { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") }, 2,
        [&](const QString &address, ProgressLog &) {
            std::unique_lock<std::mutex> lock(mutex);
            ran.append(address);
            // The stop comes once both are running.
            if (++running == 2) {
                // Requested while the mutex is held, so the first run cannot miss it between
                // testing its condition and going to sleep.
                stop.request();
                changed.notify_all();
            }
            // The stop stays requested, so a third run started by mistake would pass here and show
            // up in ran instead of hanging the test.
            changed.wait(lock, [&] { return stop.requested(); });
            return outcome(Kind::Stopped, QStringLiteral("⏹ 중지됨 (로그아웃 포함)"),
                { ItemStatus::Registered, ItemStatus::NotTried });
        },
        recorded.output, &stop);
    log_printer_summary(runs, PrinterTask::Register, recorded.log);

    // The two threads may enter in either order.
    ran.sort();
    EXPECT_EQ(ran, (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    // Printers that never started keep their place in the summary, with a line of their own
    // instead of counts.
    EXPECT_EQ(recorded.log.lines.mid(recorded.log.lines.size() - 5),
        (QStringList { QStringLiteral("===== 프린터별 결과 ====="),
            QStringLiteral("a: 중지 — 등록됨 1, 확인 필요 0, 실패 0, 미시도 1"),
            QStringLiteral("b: 중지 — 등록됨 1, 확인 필요 0, 실패 0, 미시도 1"), QStringLiteral("c: 시작 안 함 (중지)"),
            QStringLiteral("d: 시작 안 함 (중지)") }));
    // The stopped runs do carry a text, but a stop is not reported as an error.
    EXPECT_EQ(recorded.errors, QStringList {});
    EXPECT_EQ(printer_runs_exit_status(runs), 130);
}

} // namespace
} // namespace tavelin
