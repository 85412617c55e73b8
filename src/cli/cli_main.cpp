#include "cli_main.h"

#include <cstdio>
#include <exception>
#include <optional>

#include <QHash>

#include "cli/cli_arguments.h"
#include "cli/cli_exit_status.h"
#include "cli/cli_log.h"
#include "cli/cli_output.h"
#include "cli/cli_texts.h"
#include "cli/csv_input_check.h"
#include "cli/failure_screenshot_file.h"
#include "cli/fleet_output.h"
#include "cli/help_text.h"
#include "cli/interrupt_stop.h"
#include "cli/password_prompt.h"
#include "cli/password_source.h"
#include "cli/printer_address.h"
#include "cli/printer_runs.h"
#include "cli/progress_lines.h"
#include "cli/registered_rows.h"
#include "cli/report_csv.h"
#include "cli/report_file.h"
#include "cli/temp_folder_check.h"
#include "cli/termination_stop.h"
#include "console/browser_ports.h"
#include "console/item_status.h"
#include "console/run_command_texts.h"
#include "items/field_text.h"
#include "items/item_collection.h"
#include "items/items_csv.h"
#include "items/items_file.h"
#include "platform/standard_streams.h"

namespace tavelin {

namespace {

constexpr std::size_t password_line_limit = 4096;
constexpr int max_jobs = 16;

// The trimmed addresses, or a problem: none given, one that is no address, or one given twice.
QString read_printers(const QStringList &given, QStringList &printers)
{
    if (given.isEmpty())
        return cli_text::no_printer;
    QStringList keys;
    for (const QString &address : given) {
        const QString trimmed = address.trimmed();
        const std::optional<QString> key = printer_address_key(trimmed);
        if (!key)
            return cli_text::bad_printer.arg(address);
        if (keys.contains(*key))
            return cli_text::printer_repeated.arg(trimmed);
        if (const QString refused = refused_port_problem(trimmed); !refused.isEmpty())
            return refused;
        keys.append(*key);
        printers.append(trimmed);
    }
    return {};
}

// The rows of the items file, or a problem naming the file or the line.
QString read_items(const std::optional<QString> &path, ItemsCsv &items_csv)
{
    if (!path)
        return cli_text::no_items_file;
    const ItemsFile file = read_items_file(*path);
    if (!file.problem.isEmpty())
        return file.problem.text(*path);
    items_csv = read_items_csv(file.bytes);
    if (!items_csv.problem.isEmpty())
        return items_csv.problem.text(*path);
    return {};
}

AdminPassword admin_password(bool password_stdin, const std::optional<QByteArray> &variable)
{
    PasswordSources sources;
    sources.password_stdin = password_stdin;
    sources.variable = variable;
    sources.stdin_is_terminal = stdin_is_terminal();
    sources.read_stdin_line = [] { return read_stdin_line(stdin, password_line_limit); };
    sources.prompt = [] { return read_secret_line(cli_text::prompt); };
    return choose_admin_password(sources);
}

void keep_failure_screenshot(
    const std::optional<QString> &dir, const QString &printer, const RunOutcome &outcome, ProgressLog &log)
{
    if (!dir || outcome.failure_screenshot.isEmpty())
        return;
    const QString path = save_failure_screenshot(*dir, printer, outcome.failed_at, outcome.failure_screenshot);
    log.log(path.isEmpty() ? cli_text::log_screenshot_not_saved.arg(*dir) : cli_text::log_screenshot_saved.arg(path));
}

// --jobs as a number of printers at a time; 1 when not given.
QString read_jobs(const std::optional<QString> &given, int &jobs)
{
    if (!given)
        return {};
    bool ok = false;
    jobs = given->trimmed().toInt(&ok);
    if (!ok || jobs < 1 || jobs > max_jobs)
        return cli_text::bad_jobs.arg(*given);
    return {};
}

// The rows an earlier report has registered on the printer are logged and left out of its run; with
// nothing left the printer is not started at all.
RunOutcome run_without(const PreparedRun &run, const std::vector<std::size_t> &skipped, const ItemsCsv &items_csv,
    ProgressLog &log, const std::function<RunOutcome(const PreparedRun &)> &run_rest)
{
    if (skipped.empty())
        return run_rest(run);
    for (const std::size_t row : skipped)
        log.log(
            cli_text::log_skipped.arg(items_csv.rows[row].name.trimmed(), QString::number(items_csv.rows.line(row))));
    const PreparedRun rest = without_rows(run, skipped);
    if (!rest.request.items.empty())
        return run_rest(rest);
    log.log(run_text::result_line.arg(result_counts({}) + cli_text::skipped_counts.arg(skipped.size())));
    RunOutcome outcome;
    outcome.kind = RunOutcome::Kind::Success;
    outcome.title = run_text::title_done;
    return outcome;
}

// Whatever the runs ended with, a report that could not be written is a failure of its own.
int with_report(int status, const CliOptions &options, const std::vector<PrinterRun> &runs, PrinterTask task,
    const ItemsCsv &items_csv)
{
    if (!options.report_path)
        return status;
    const QString problem
        = write_report_file(*options.report_path, report_csv(runs, task, items_csv), options.items_path);
    if (problem.isEmpty())
        return status;
    print_error(problem);
    return status == exit_success || status == exit_timeout || status == exit_sign_in_problem ? exit_failure : status;
}

int run_all(const QStringList &printers, int jobs, const PreparedRun &run, const CliOptions &options,
    const ItemsCsv &items_csv, const RegisteredRows &registered, const RunFunctions &runs)
{
    QHash<QString, std::vector<std::size_t>> skipped;
    for (const QString &printer : printers)
        skipped.insert(printer, registered.rows_on(printer, run));
    StopRequest stop;
    CliLog cli_log(stop);
    // The log already holds a failure's lines; where both streams are one, the copy would repeat them.
    const bool one_stream = platform::standard_streams_share_file();
    FleetOutput output(cli_log, [one_stream](const QString &failure) {
        if (!one_stream)
            print_error(failure);
    });
    const InterruptStop interrupts(stop);
    const TerminationStop terminations(stop);
    const PrinterTask task = options.check ? PrinterTask::Check : PrinterTask::Register;
    if (task == PrinterTask::Register && items_csv.encoding == ItemsEncoding::Cp949)
        cli_log.log(items_cp949_notice);
    const auto run_one = [&](const QString &address, ProgressLog &log) {
        PreparedRun one = run;
        one.request.sign_in.printer_address = address;
        ProgressLines progress_lines(log);
        const RunControl control { &stop, &progress_lines };
        RunOutcome outcome = options.check
            ? check_command(one, runs.check, log, control)
            : run_without(one, skipped.value(address), items_csv, log,
                [&](const PreparedRun &rest) { return run_command(rest, runs.register_items, log, control); });
        keep_failure_screenshot(options.failure_screenshot_dir, address, outcome, log);
        return outcome;
    };
    std::vector<PrinterRun> done = run_printers(printers, jobs, run_one, output, &stop);
    for (PrinterRun &run : done)
        run.skipped = skipped.value(run.address);
    // The report first: whatever becomes of the summary's lines, the file is there.
    const int status = with_report(printer_runs_exit_status(done), options, done, task, items_csv);
    log_printer_summary(done, task, cli_log);
    if (const int ended_by = TerminationStop::received()) {
        // Between printers no run was there to say what the signal does.
        if (const QString *announcement = stop.take_abandon_announcement())
            cli_log.log(*announcement);
        cli_log.log(cli_text::terminated);
        return exit_signal_base + ended_by;
    }
    return cli_log.pipe_closed() ? exit_output_closed : status;
}

// Everything that can be checked before a printer is touched; the first problem, or nothing.
// `run` is prepared for the first printer with the administrator ID and the rows, without the password.
QString first_problem(const CliOptions &options, QStringList &printers, int &jobs, ItemsCsv &items_csv,
    RegisteredRows &registered, PreparedRun &run)
{
    QString problem = read_printers(options.printers, printers);
    if (problem.isEmpty() && options.admin_id.value_or(QString()).trimmed().isEmpty())
        problem = cli_text::no_admin_id;
    if (problem.isEmpty())
        problem = read_jobs(options.jobs, jobs);
    if (problem.isEmpty() && !options.check)
        problem = read_items(options.items_path, items_csv);
    const RunRequest form { { printers.value(0), options.admin_id.value_or(QString()), {} }, items_csv.rows.values(),
        options.headful };
    run = options.check ? prepare_check(form) : prepare_run(form);
    if (problem.isEmpty() && !options.check)
        problem = csv_input_problem(*options.items_path, run, items_csv);
    if (problem.isEmpty() && options.failure_screenshot_dir && !prepare_screenshot_dir(*options.failure_screenshot_dir))
        problem = cli_text::screenshot_dir_unusable.arg(*options.failure_screenshot_dir);
    if (problem.isEmpty() && options.skip_registered_path) {
        EarlierReport earlier;
        if (options.check)
            earlier.problem = cli_text::skip_with_check;
        else
            earlier = read_earlier_report(*options.skip_registered_path);
        problem = earlier.problem;
        registered = earlier.registered;
    }
    if (problem.isEmpty() && options.report_path)
        problem = report_file_problem(*options.report_path, options.items_path);
    if (problem.isEmpty())
        problem = temp_folder_problem();
    return problem;
}

int checked_run(const CliOptions &options, const std::optional<QByteArray> &password_variable, const RunFunctions &runs)
{
    QStringList printers;
    int jobs = 1;
    ItemsCsv items_csv;
    RegisteredRows registered;
    PreparedRun run;
    if (const QString problem = first_problem(options, printers, jobs, items_csv, registered, run);
        !problem.isEmpty()) {
        print_error(problem);
        return exit_input_problem;
    }
    // Asked for last, so that an operator at a terminal is not asked only to be told of a bad file.
    const AdminPassword password = admin_password(options.password_stdin, password_variable);
    if (!password.password) {
        print_error(password.problem);
        return exit_input_problem;
    }
    if (has_control_character(*password.password)) {
        print_error(run_text::admin_pw_control);
        return exit_input_problem;
    }
    run.request.sign_in.admin_password = *password.password;
    return run_all(printers, jobs, run, options, items_csv, registered, runs);
}

} // namespace

int cli_main(const QStringList &arguments, const RunFunctions &runs)
{
    // Taken at once, so that no child of this process, the browser included, inherits it.
    const std::optional<QByteArray> password_variable = take_password_variable();
    if (arguments.isEmpty()) {
        print_error(cli_usage_text() + cli_text::more_in_help);
        return exit_input_problem;
    }
    const CliArguments parsed = parse_cli_arguments(arguments);
    if (!parsed.problem.isEmpty()) {
        print_error(parsed.problem);
        return exit_input_problem;
    }
    if (parsed.options.help) {
        print_text(cli_help_text());
        return exit_success;
    }
    if (parsed.options.version) {
        print_text(QStringLiteral("tavelin-cli %1\n").arg(QStringLiteral(TAVELIN_VERSION)));
        return exit_success;
    }
    try {
        return checked_run(parsed.options, password_variable, runs);
    } catch (const std::exception &error) {
        // The run command catches what happens in a run; this is the log's own failure around it.
        print_error(QString::fromUtf8(error.what()));
    }
    return exit_failure;
}

} // namespace tavelin
