#include "run_command.h"

#include <exception>

#include "automation/automation_error.h"
#include "console/browser_ports.h"
#include "console/console_failure.h"
#include "console/page_text.h"
#include "console/run_command_texts.h"
#include "items/field_text.h"
#include "items/port_text.h"

namespace tavelin {

namespace {

struct InputProblem
{
    QString message;
    std::optional<std::size_t> item; // the item whose check failed
    RowField field = RowField::Name;
};

InputProblem whole_input_problem(const QString &message)
{
    return { message, std::nullopt, RowField::Name };
}

std::optional<InputProblem> item_problem(const RegistrationItem &item)
{
    const auto problem = [](const QString &message, RowField field) {
        return InputProblem { message, std::nullopt, field };
    };
    if (item.name.isEmpty())
        return problem(run_text::item_no_name, RowField::Name);
    if (item.host.isEmpty())
        return problem(run_text::item_no_host, RowField::Host);
    if (!port_entry_text(item.port))
        return problem(run_text::item_bad_port.arg(port_display_text(item.port)), RowField::Port);
    if (item.user.isEmpty())
        return problem(run_text::item_no_user, RowField::User);
    if (has_control_character(item.pw))
        return problem(run_text::item_pw_control.arg(item.name), RowField::Password);
    if (item.pw != item.pw_confirm)
        return problem(run_text::item_pw_mismatch.arg(item.name), RowField::PasswordConfirm);
    return std::nullopt;
}

// What the run gets of the submitted input: the printer and the ID trimmed, the password as typed.
RegistrationRequest registration_of(const RunRequest &request, std::vector<RegistrationItem> items)
{
    return { request.ip.trimmed(), request.admin_id.trimmed(), request.admin_pw, std::move(items), request.headful };
}

// The first problem of the submitted input.
std::optional<InputProblem> first_input_problem(const RegistrationRequest &request, bool items_needed = true)
{
    if (request.ip.isEmpty())
        return whole_input_problem(run_text::no_printer);
    if (const QString refused = refused_port_problem(request.ip); !refused.isEmpty())
        return whole_input_problem(refused);
    if (request.admin_id.isEmpty())
        return whole_input_problem(run_text::no_admin_id);
    if (has_control_character(request.admin_pw))
        return whole_input_problem(run_text::admin_pw_control);
    if (!items_needed)
        return std::nullopt;
    const std::vector<RegistrationItem> &items = request.items;
    if (items.empty())
        return whole_input_problem(run_text::no_items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (std::optional<InputProblem> problem = item_problem(items[i])) {
            problem->item = i;
            return problem;
        }
    }
    return std::nullopt;
}

RunOutcome outcome_of(RunOutcome::Kind kind, const QString &title, const QString &text)
{
    RunOutcome outcome;
    outcome.kind = kind;
    outcome.title = title;
    outcome.text = text;
    return outcome;
}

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
        if (progress.abandon_requested())
            return abandoned(log, progress);
        if (progress.stopped()) {
            log.log(run_text::log_stopped);
            return outcome_of(RunOutcome::Kind::Stopped, run_text::title_stopped, run_text::log_stopped);
        }
        // A run that returns unstopped went through every item.
        progress.all_registered();
        log.log(run_text::log_success);
        return outcome_of(RunOutcome::Kind::Success, run_text::title_done,
            run_text::done_text.arg(request.ip, QString::number(request.items.size())));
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
    outcome.sign_in_not_taken = progress.sign_in_not_taken();
    QStringList parts(progress.hints().begin(), progress.hints().end());
    parts << outcome.text;
    if (!result.isEmpty())
        parts << result;
    outcome.text = parts.join(QStringLiteral("\n\n"));
}

void keep_failure_screenshot(RunOutcome &outcome, const RunProgress &progress)
{
    if (progress.failure_screenshot().isEmpty())
        return;
    outcome.failure_screenshot = progress.failure_screenshot();
    outcome.failed_at = QDateTime::currentDateTime();
}

std::vector<ItemStatus> statuses_of(const std::vector<ItemOutcome> &items)
{
    std::vector<ItemStatus> statuses;
    for (const ItemOutcome &item : items)
        statuses.push_back(item.status);
    return statuses;
}

} // namespace

QString RunOutcome::result_line() const
{
    return tavelin::result_line(statuses_of(items));
}

QString RunOutcome::result_counts() const
{
    return tavelin::result_counts(statuses_of(items));
}

std::optional<RunOutcome> input_problem(const RunRequest &request)
{
    const std::optional<InputProblem> problem
        = first_input_problem(registration_of(request, collect_items(request.rows)));
    if (!problem)
        return std::nullopt;
    RunOutcome outcome = outcome_of(RunOutcome::Kind::InputProblem, run_text::title_error, problem->message);
    if (problem->item)
        outcome.problem_field = ProblemField { collected_rows(request.rows)[*problem->item], problem->field };
    return outcome;
}

RunOutcome run_command(
    const RunRequest &request, const RegisterFunction &register_items, ProgressLog &log, RunControl control)
{
    if (std::optional<RunOutcome> problem = input_problem(request))
        return *problem;
    const RegistrationRequest registration = registration_of(request, collect_items(request.rows));
    const std::vector<std::size_t> rows = collected_rows(request.rows);

    log.log(run_text::log_header);
    log.log(run_text::log_printer.arg(registration.ip));
    log.log(run_text::log_count.arg(QString::number(registration.items.size())));

    RunProgress progress(rows, control);
    RunOutcome outcome = run_and_report(registration, register_items, log, progress);
    progress.report_final();
    keep_failure_screenshot(outcome, progress);
    const std::vector<ItemStatus> statuses = progress.statuses();
    for (std::size_t i = 0; i < registration.items.size(); ++i)
        outcome.items.push_back({ rows[i], statuses[i] });

    const QString result = outcome.result_line();
    log.log(result);
    complete_failure_text(outcome, progress, result);
    return outcome;
}

RunOutcome check_command(const RunRequest &request, const CheckFunction &check, ProgressLog &log, RunControl control)
{
    const RegistrationRequest sign_in = registration_of(request, {});
    if (std::optional<InputProblem> problem = first_input_problem(sign_in, false))
        return outcome_of(RunOutcome::Kind::InputProblem, run_text::title_error, problem->message);

    log.log(run_text::check_header);
    log.log(run_text::log_printer.arg(sign_in.ip));

    RunProgress progress({}, control);
    RunOutcome outcome;
    try {
        check(sign_in, log, progress);
        log.log(run_text::log_check_success);
        outcome = outcome_of(RunOutcome::Kind::Success, run_text::title_done, run_text::check_success);
    } catch (...) {
        outcome = progress.abandon_requested() ? abandoned(log, progress) : failure_outcome(log);
    }
    keep_failure_screenshot(outcome, progress);
    complete_failure_text(outcome, progress, {});
    return outcome;
}

} // namespace tavelin
