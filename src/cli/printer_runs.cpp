#include "printer_runs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "cli/cli_exit_status.h"
#include "cli/cli_texts.h"
#include "cli/outcome_message.h"
#include "cli/printer_log.h"
#include "console/run_command_texts.h"

namespace tavelin {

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

QString summary_line(const PrinterRun &run, PrinterTask task)
{
    if (!run.outcome)
        return cli_text::summary_not_started.arg(run.address);
    const RunOutcome &outcome = *run.outcome;
    if (task == PrinterTask::Register) {
        QString counts = outcome.result_counts();
        if (!run.skipped.empty())
            counts += cli_text::skipped_counts.arg(run.skipped.size());
        return cli_text::summary_line.arg(run.address, outcome_word(outcome.kind), counts);
    }
    if (outcome.kind == RunOutcome::Kind::Success)
        return cli_text::summary_check_success.arg(run.address, run_text::check_success);
    return cli_text::summary_line.arg(run.address, outcome_word(outcome.kind), one_line_message(outcome));
}

// A run that raised instead of returning its outcome (the log itself failed, say) has failed;
// nothing may leave a worker thread.
RunOutcome guarded_run(const PrinterRunner &run, const QString &address, ProgressLog &log)
{
    // Prepared before the try, so that the handlers only have to add the text.
    RunOutcome broken;
    broken.kind = RunOutcome::Kind::Failure;
    broken.title = run_text::title_error;
    try {
        return run(address, log);
    } catch (const std::exception &error) {
        broken.text = QString::fromUtf8(error.what());
    } catch (...) {
        broken.text = run_text::unknown_failure;
    }
    return broken;
}

// Holds references to the caller's addresses, runner and output, so it must not outlive the call
// that made it.
class FleetRun final
{
public:
    // The worker count is kept between 1 and the number of printers: 8 jobs for 3 addresses give
    // 3, and 0 jobs give 1. An empty list also gives 1, whose worker returns at once.
    FleetRun(
        const QStringList &addresses, int jobs, const PrinterRunner &run, FleetOutput &output, const StopRequest *stop)
        : m_addresses(addresses)
        , m_jobs(std::clamp<qsizetype>(jobs, 1, std::max<qsizetype>(addresses.size(), 1)))
        , m_run(run)
        , m_output(output)
        , m_stop(stop)
        , m_outcomes(static_cast<std::size_t>(addresses.size()))
    { }

    // Good for one call, as it moves the outcomes out and leaves the counter used up.
    std::vector<std::optional<RunOutcome>> run_all()
    {
        // A single job stays on the calling thread.
        if (m_jobs == 1) {
            work();
        } else {
            std::vector<std::thread> workers;
            for (qsizetype i = 0; i < m_jobs; ++i)
                workers.emplace_back([this] { work(); });
            // Joining makes the workers' writes visible here, so the slots need no lock.
            for (std::thread &worker : workers)
                worker.join();
        }
        return std::move(m_outcomes);
    }

private:
    // Takes the next printer not yet started until none is left or a stop is asked for.
    void work()
    {
        for (;;) {
            // Asked before an index is taken, so a printer passed over by a stop keeps its empty
            // slot.
            if (m_stop && m_stop->requested())
                return;
            // The atomic increment gives each worker a different index. The counter may run past
            // the end, once for each worker that finds nothing left.
            const qsizetype k = m_next++;
            if (k >= m_addresses.size())
                return;
            m_outcomes[static_cast<std::size_t>(k)] = run_one(k);
        }
    }

    RunOutcome run_one(qsizetype k)
    {
        const QString &address = m_addresses[k];
        const bool several = m_addresses.size() > 1;
        PrinterLog log(m_output, m_jobs > 1 ? cli_text::line_printer.arg(address) : QString());
        // The banner is written inside the guarded call, so a log that throws there becomes this
        // printer's failure.
        RunOutcome outcome = guarded_run(
            [&](const QString &, ProgressLog &printer_log) {
                if (several)
                    printer_log.log(cli_text::printer_banner.arg(
                        QString::number(k + 1), QString::number(m_addresses.size()), address));
                return m_run(address, printer_log);
            },
            address, log);
        // A stop is the operator's own doing and is not reported as an error.
        if (outcome.kind != RunOutcome::Kind::Success && outcome.kind != RunOutcome::Kind::Stopped)
            m_output.error(several ? cli_text::printer_failure.arg(address, outcome.text) : outcome.text);
        return outcome;
    }

    const QStringList &m_addresses;
    const qsizetype m_jobs;
    const PrinterRunner &m_run;
    FleetOutput &m_output;
    const StopRequest *m_stop;
    std::atomic<qsizetype> m_next { 0 };
    std::vector<std::optional<RunOutcome>> m_outcomes; // each written by the one worker that ran it
};

} // namespace

std::vector<PrinterRun> run_printers(
    const QStringList &addresses, int jobs, const PrinterRunner &run, FleetOutput &output, const StopRequest *stop)
{
    std::vector<std::optional<RunOutcome>> outcomes = FleetRun(addresses, jobs, run, output, stop).run_all();
    std::vector<PrinterRun> runs;
    for (qsizetype k = 0; k < addresses.size(); ++k)
        runs.push_back({ addresses[k], std::move(outcomes[static_cast<std::size_t>(k)]) });
    return runs;
}

void log_printer_summary(const std::vector<PrinterRun> &runs, PrinterTask task, ProgressLog &log)
{
    if (runs.size() < 2)
        return;
    log.log(cli_text::summary_header);
    for (const PrinterRun &done : runs)
        log.log(summary_line(done, task));
}

int printer_runs_exit_status(const std::vector<PrinterRun> &runs)
{
    // Looks only at runs that have an outcome; those not started are tested separately.
    const auto any = [&](const std::function<bool(const RunOutcome &)> &test) {
        return std::any_of(
            runs.begin(), runs.end(), [&](const PrinterRun &r) { return r.outcome && test(*r.outcome); });
    };
    const bool not_started
        = std::any_of(runs.begin(), runs.end(), [](const PrinterRun &r) { return !r.outcome.has_value(); });
    // Comes first, so a stop outweighs any failure in the other runs.
    if (not_started || any([](const RunOutcome &o) { return o.kind == RunOutcome::Kind::Stopped; }))
        return exit_stopped;
    // Stopped runs have already returned above, so this leaves input problems and failures past
    // sign-in. One such run beside a timeout gives 1, not 3.
    if (any([](const RunOutcome &o) {
            return o.kind != RunOutcome::Kind::Success && !o.sign_in_not_taken && o.kind != RunOutcome::Kind::Timeout;
        }))
        return exit_failure;
    // Tested before the timeout, so a run that timed out at sign-in counts as a sign-in problem.
    if (any([](const RunOutcome &o) { return o.kind != RunOutcome::Kind::Success && o.sign_in_not_taken; }))
        return exit_sign_in_problem;
    if (any([](const RunOutcome &o) { return o.kind == RunOutcome::Kind::Timeout; }))
        return exit_timeout;
    return exit_success;
}

} // namespace tavelin
