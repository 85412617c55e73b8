/*
 * Carries out a registration or a sign-in check and turns its return or exception into one
 * RunOutcome, logging along the way. The function passed in does the work and records into a
 * RunProgress, which is read again once that function has ended. When it throws, an operator's
 * abandon request takes precedence over the exception itself. Afterwards the screenshot, the hints
 * and, for a registration, the item statuses move from the progress into the outcome.
 */
#include "run_command.h"

#include <exception>

#include "automation/automation_error.h"
#include "console/console_failure.h"
#include "console/page_text.h"
#include "console/run_command_texts.h"

namespace tavelin {

namespace {

RunOutcome failure(ProgressLog &log, const QString &message)
{
    log.log(run_text::log_failure.arg(message));
    return outcome_of(RunOutcome::Kind::Failure, run_text::title_error, message);
}

RunOutcome abandoned(ProgressLog &log, RunProgress &progress)
{
    progress.announce_stop(log);
    log.log(run_text::log_abandoned);
    return outcome_of(RunOutcome::Kind::Stopped, run_text::title_stopped, run_text::log_abandoned);
}

// The outcome of the failure being handled.
RunOutcome failure_outcome(ProgressLog &log)
{
    // Rethrows the exception in flight so that one place can sort it by type. Call this only from
    // inside a catch block: with no active exception, the bare throw ends the program.
    try {
        throw;
    } catch (const automation::AutomationTimeout &timeout) {
        const QString message = shown_failure_text(timeout.message());
        log.log(run_text::log_timeout.arg(message));
        return outcome_of(RunOutcome::Kind::Timeout, run_text::title_timeout, run_text::timeout_text.arg(message));
    } catch (const automation::BrowserGone &gone) {
        const QString &lead_in = gone.cause() == automation::BrowserGone::Cause::PageCrashed
            ? run_text::page_crashed_text
            : run_text::browser_gone_text;
        return failure(log, lead_in.arg(shown_failure_text(gone.message())));
    } catch (const automation::AutomationError &error) {
        // The facility's texts quote the page: element previews, the page's own error messages.
        return failure(log, shown_failure_text(error.message()));
    } catch (const ConsoleFailure &error) {
        // Passed on without escaping, unlike the messages around it. Text read from a page has to
        // be escaped where the failure is built, as fill_and_verify does with the value it reads
        // back.
        return failure(log, error.message());
    } catch (const std::exception &error) {
        return failure(log, shown_failure_text(QString::fromUtf8(error.what())));
    } catch (...) {
        return failure(log, run_text::unknown_failure);
    }
}

// Runs and reports the outcome, without the item statuses.
RunOutcome run_and_report(
    const RegistrationRequest &request, const RegisterFunction &register_items, ProgressLog &log, RunProgress &progress)
{
    try {
        register_items(request, log, progress);
        // The request can arrive after the run's last check for it, for instance during sign-out,
        // so a normal return does not rule it out.
        if (progress.abandon_requested())
            return abandoned(log, progress);
        // A stop lets register_each break out and sign out as usual, so it also returns normally.
        // It must be told apart before all_registered, which would otherwise count untried items
        // as registered.
        if (progress.stopped()) {
            log.log(run_text::log_stopped);
            return outcome_of(RunOutcome::Kind::Stopped, run_text::title_stopped, run_text::log_stopped);
        }
        // A run that returns unstopped went through every item.
        progress.all_registered();
        log.log(run_text::log_success);
        return outcome_of(RunOutcome::Kind::Success, run_text::title_done,
            run_text::done_text.arg(request.sign_in.printer_address, QString::number(request.items.size())));
    } catch (...) {
        // Ending the browser at once fails whatever the run was doing; that is no failure of the run's.
        if (progress.abandon_requested())
            return abandoned(log, progress);
        return failure_outcome(log);
    }
}

// The text of a run that did not succeed: the operator's reason first (the hints: sign-in, an
// unreachable printer, the console's own alert), then the failure, then the result line.
void complete_failure_text(RunOutcome &outcome, const RunProgress &progress, const QString &result)
{
    if (outcome.kind == RunOutcome::Kind::Success)
        return;
    // Stopped outcomes pass through here too, not only failures and time-outs.
    outcome.sign_in_not_taken = progress.sign_in_not_taken();
    QStringList parts(progress.hints().begin(), progress.hints().end());
    parts << outcome.text;
    // A check passes an empty result, and skipping it avoids trailing blank lines.
    if (!result.isEmpty())
        parts << result;
    outcome.text = parts.join(QStringLiteral("\n\n"));
}

void keep_failure_screenshot(RunOutcome &outcome, const RunProgress &progress)
{
    if (progress.failure_screenshot().isEmpty())
        return;
    outcome.failure_screenshot = progress.failure_screenshot();
    // The time at which the outcome is put together, slightly after the failure itself.
    outcome.failed_at = QDateTime::currentDateTime();
}

} // namespace

RunOutcome run_command(
    const PreparedRun &run, const RegisterFunction &register_items, ProgressLog &log, RunControl control)
{
    // A problem found during preparation is returned as it is, before anything is logged or
    // started.
    if (run.problem)
        return *run.problem;
    const RegistrationRequest &registration = run.request;

    log.log(run_text::log_header);
    log.log(run_text::log_printer.arg(registration.sign_in.printer_address));
    log.log(run_text::log_count.arg(QString::number(registration.items.size())));

    RunProgress progress(run.rows, control);
    RunOutcome outcome = run_and_report(registration, register_items, log, progress);
    progress.report_final();
    keep_failure_screenshot(outcome, progress);
    const std::vector<ItemStatus> statuses = progress.statuses();
    // Rows and statuses are indexed unchecked, so each needs at least as many entries as there are
    // items, in the same order.
    for (std::size_t i = 0; i < registration.items.size(); ++i)
        outcome.items.push_back({ run.rows[i], statuses[i] });

    const QString result = outcome.result_line();
    log.log(result);
    complete_failure_text(outcome, progress, result);
    return outcome;
}

RunOutcome check_command(
    const PreparedRun &check, const CheckFunction &check_sign_in, ProgressLog &log, RunControl control)
{
    if (check.problem)
        return *check.problem;
    const SignIn &sign_in = check.request.sign_in;

    log.log(run_text::check_header);
    log.log(run_text::log_printer.arg(sign_in.printer_address));

    // A check has no items, hence no rows here and no result line below.
    RunProgress progress({}, control);
    RunOutcome outcome;
    try {
        check_sign_in(sign_in, check.request.headful, log, progress);
        log.log(run_text::log_check_success);
        outcome = outcome_of(RunOutcome::Kind::Success, run_text::title_done, run_text::check_success);
    } catch (...) {
        // Ending the browser on request surfaces as an exception too, so the request is looked at
        // before the exception is sorted.
        outcome = progress.abandon_requested() ? abandoned(log, progress) : failure_outcome(log);
    }
    keep_failure_screenshot(outcome, progress);
    complete_failure_text(outcome, progress, {});
    return outcome;
}

} // namespace tavelin
