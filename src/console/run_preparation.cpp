/*
 * Turns a submitted form into a run that is ready to start or that carries its first input
 * problem. The sign-in is trimmed and the rows are collected first, and the checks look at that
 * result, so what was checked is what the run uses. Each check returns at the first problem it
 * finds, and note_problem makes the outcome of it, translating an item index into the submitted
 * row. The sign-in check takes the same path without items.
 */
#include "console/run_preparation.h"

#include <algorithm>

#include "console/browser_ports.h"
#include "console/run_command_texts.h"
#include "items/field_text.h"
#include "items/port_text.h"

namespace tavelin {

namespace {

struct InputProblem
{
    QString message;
    // Empty for a problem of the sign-in or of the list as a whole; the field below then means
    // nothing.
    std::optional<std::size_t> item; // the item whose check failed
    RowField field = RowField::Name;
};

InputProblem whole_input_problem(const QString &message)
{
    return { message, std::nullopt, RowField::Name };
}

std::optional<InputProblem> item_problem(const RegistrationItem &item)
{
    // The index stays empty here, since a single item does not know its place in the list;
    // items_problem fills it in.
    const auto problem = [](const QString &message, RowField field) {
        return InputProblem { message, std::nullopt, field };
    };
    if (item.name.isEmpty())
        return problem(run_text::item_no_name, RowField::Name);
    if (item.host.isEmpty())
        return problem(run_text::item_no_host, RowField::Host);
    if (!port_field_text(item.port))
        return problem(run_text::item_bad_port.arg(port_display_text(item.port)), RowField::Port);
    if (item.user.isEmpty())
        return problem(run_text::item_no_user, RowField::User);
    // Comes before the comparison, so a control character is reported even when the two passwords
    // differ as well. Once they match, the confirmation needs no such check of its own.
    if (has_control_character(item.pw))
        return problem(run_text::item_pw_control.arg(item.name), RowField::Password);
    if (item.pw != item.pw_confirm)
        return problem(run_text::item_pw_mismatch.arg(item.name), RowField::PasswordConfirm);
    return std::nullopt;
}

std::optional<InputProblem> sign_in_problem(const SignIn &sign_in)
{
    // The address has been trimmed by now, so one made of spaces counts as empty.
    if (sign_in.printer_address.isEmpty())
        return whole_input_problem(run_text::no_printer);
    if (const QString refused = refused_port_problem(sign_in.printer_address); !refused.isEmpty())
        return whole_input_problem(refused);
    if (sign_in.admin_id.isEmpty())
        return whole_input_problem(run_text::no_admin_id);
    if (has_control_character(sign_in.admin_password))
        return whole_input_problem(run_text::admin_pw_control);
    return std::nullopt;
}

std::optional<InputProblem> items_problem(const std::vector<RegistrationItem> &items)
{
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

// What the run gets of the submitted sign-in: the printer address and the ID trimmed, the password as typed.
SignIn trimmed(const SignIn &sign_in)
{
    return { sign_in.printer_address.trimmed(), sign_in.admin_id.trimmed(), sign_in.admin_password };
}

void note_problem(PreparedRun &run, const std::optional<InputProblem> &problem)
{
    if (!problem)
        return;
    run.problem = outcome_of(RunOutcome::Kind::InputProblem, run_text::title_error, problem->message);
    // The rows must be filled before this call: with rows {0, 2}, a problem at item 1 is reported
    // on row 2.
    if (problem->item)
        run.problem->problem_field = ProblemField { run.rows[*problem->item], problem->field };
}

} // namespace

PreparedRun prepare_run(const RunRequest &form)
{
    PreparedRun run;
    run.request = { trimmed(form.sign_in), collect_items(form.rows), form.headful };
    run.rows = collected_rows(form.rows);
    std::optional<InputProblem> problem = sign_in_problem(run.request.sign_in);
    if (!problem)
        problem = items_problem(run.request.items);
    note_problem(run, problem);
    return run;
}

PreparedRun prepare_check(const RunRequest &form)
{
    PreparedRun check;
    check.request = { trimmed(form.sign_in), {}, form.headful };
    note_problem(check, sign_in_problem(check.request.sign_in));
    return check;
}

// Items and rows run in parallel, so both are rebuilt in one pass: rows {0, 2, 5} with 2 skipped
// leave {0, 5} and the first and third items. A problem already noted stays as it was.
PreparedRun without_rows(PreparedRun run, const std::vector<std::size_t> &skipped)
{
    std::vector<RegistrationItem> items;
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        if (std::find(skipped.begin(), skipped.end(), run.rows[i]) != skipped.end())
            continue;
        items.push_back(std::move(run.request.items[i]));
        rows.push_back(run.rows[i]);
    }
    run.request.items = std::move(items);
    run.rows = std::move(rows);
    return run;
}

} // namespace tavelin
