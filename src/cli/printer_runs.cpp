#include "printer_runs.h"

#include <algorithm>

#include "cli/cli_exit_status.h"
#include "cli/cli_texts.h"
#include "console/run_command_texts.h"

namespace tavelin {

namespace text = cli_text;

namespace {

QString outcome_word(RunOutcome::Kind kind)
{
    switch (kind) {
    case RunOutcome::Kind::Success:
        return run_text::title_done;
    case RunOutcome::Kind::Timeout:
        return run_text::title_timeout;
    case RunOutcome::Kind::Stopped:
        return run_text::title_stopped;
    case RunOutcome::Kind::InputProblem:
    case RunOutcome::Kind::Failure:
        break;
    }
    return run_text::title_error;
}

void log_summary(const std::vector<PrinterRun> &runs, ProgressLog &log)
{
    log.log(text::summary_header);
    for (const PrinterRun &run : runs) {
        if (run.started)
            log.log(text::summary_line.arg(run.address, outcome_word(run.outcome.kind), run.outcome.result_counts()));
        else
            log.log(text::summary_not_started.arg(run.address));
    }
}

} // namespace

std::vector<PrinterRun> run_printers(const QStringList &addresses, const PrinterRunner &run, ProgressLog &log,
    const std::function<void(const QString &)> &report_failure, const StopRequest *stop)
{
    const bool several = addresses.size() > 1;
    std::vector<PrinterRun> runs;
    for (qsizetype k = 0; k < addresses.size(); ++k) {
        const QString &address = addresses[k];
        if (stop && stop->requested()) {
            RunOutcome none;
            none.kind = RunOutcome::Kind::Stopped;
            runs.push_back({ address, none, false });
            continue;
        }
        if (several)
            log.log(text::printer_banner.arg(QString::number(k + 1), QString::number(addresses.size()), address));
        PrinterRun done { address, run(address) };
        if (done.outcome.kind != RunOutcome::Kind::Success && done.outcome.kind != RunOutcome::Kind::Stopped)
            report_failure(several ? text::printer_failure.arg(address, done.outcome.text) : done.outcome.text);
        runs.push_back(std::move(done));
    }
    if (several)
        log_summary(runs, log);
    return runs;
}

int printer_runs_exit_status(const std::vector<PrinterRun> &runs)
{
    const auto ended = [&](RunOutcome::Kind kind) {
        return std::any_of(runs.begin(), runs.end(), [kind](const PrinterRun &r) { return r.outcome.kind == kind; });
    };
    if (ended(RunOutcome::Kind::Stopped))
        return exit_stopped;
    if (ended(RunOutcome::Kind::Failure) || ended(RunOutcome::Kind::InputProblem))
        return exit_failure;
    if (ended(RunOutcome::Kind::Timeout))
        return exit_timeout;
    return exit_success;
}

} // namespace tavelin
