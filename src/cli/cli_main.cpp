#include "cli_main.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "cli/cli_arguments.h"
#include "cli/cli_exit_status.h"
#include "cli/cli_log.h"
#include "cli/cli_output.h"
#include "cli/cli_texts.h"
#include "cli/csv_input_check.h"
#include "cli/failure_screenshot_file.h"
#include "cli/help_text.h"
#include "cli/interrupt_stop.h"
#include "cli/password_prompt.h"
#include "cli/password_source.h"
#include "cli/printer_address.h"
#include "cli/printer_runs.h"
#include "cli/progress_lines.h"
#include "cli/termination_stop.h"
#include "console/csv_items.h"
#include "console/items_file.h"
#include "platform/standard_streams.h"

namespace tavelin {

namespace text = cli_text;

namespace {

constexpr std::size_t password_line_limit = 4096;

// The trimmed addresses, or a problem: none given, one that is no address, or one given twice.
QString read_printers(const QStringList &given, QStringList &printers)
{
    if (given.isEmpty())
        return text::no_printer;
    QStringList keys;
    for (const QString &address : given) {
        const QString trimmed = address.trimmed();
        const std::optional<QString> key = printer_address_key(trimmed);
        if (!key)
            return text::bad_printer.arg(address);
        if (keys.contains(*key))
            return text::printer_repeated.arg(trimmed);
        keys.append(*key);
        printers.append(trimmed);
    }
    return {};
}

// The rows of the items file, or a problem naming the file or the line.
QString read_items(const std::optional<QString> &path, CsvItems &items)
{
    if (!path)
        return text::no_items_file;
    const ItemsFile file = read_items_file(*path);
    if (!file.problem.isEmpty())
        return file.problem;
    items = read_csv_items(file.bytes);
    if (!items.problem.isEmpty())
        return text::items_problem.arg(*path, items.problem);
    return {};
}

AdminPassword admin_password(bool password_stdin, const std::optional<QByteArray> &variable)
{
    PasswordSources sources;
    sources.password_stdin = password_stdin;
    sources.variable = variable;
    sources.stdin_is_terminal = stdin_is_terminal();
    sources.read_stdin_line = [] { return read_stdin_line(stdin, password_line_limit); };
    sources.prompt = [] { return read_secret_line(text::prompt); };
    return choose_admin_password(sources);
}

void keep_failure_screenshot(
    const std::optional<QString> &dir, const QString &printer, const RunOutcome &outcome, ProgressLog &log)
{
    if (!dir || outcome.failure_screenshot.isEmpty())
        return;
    const QString path = save_failure_screenshot(*dir, printer, outcome.failed_at, outcome.failure_screenshot);
    log.log(path.isEmpty() ? text::log_screenshot_not_saved.arg(*dir) : text::log_screenshot_saved.arg(path));
}

int run_all(const QStringList &printers, const RunRequest &request, const std::optional<QString> &screenshot_dir,
    const RegisterFunction &register_items)
{
    StopRequest stop;
    CliLog log(stop);
    // The log already holds a failure's lines; where both streams are one, the copy would repeat them.
    const bool one_stream = platform::standard_streams_share_file();
    const auto report_failure = [one_stream](const QString &failure) {
        if (!one_stream)
            print_error(failure);
    };
    const InterruptStop interrupts(stop);
    const TerminationStop terminations(stop);
    ProgressLines progress_lines(log);
    const auto run_one = [&](const QString &address) {
        RunRequest one = request;
        one.ip = address;
        RunOutcome outcome = run_command(one, register_items, log, { &stop, &progress_lines });
        keep_failure_screenshot(screenshot_dir, address, outcome, log);
        return outcome;
    };
    const int status = printer_runs_exit_status(run_printers(printers, run_one, log, report_failure, &stop));
    if (const int ended_by = TerminationStop::received()) {
        log.log(text::terminated);
        return exit_signal_base + ended_by;
    }
    return log.pipe_closed() ? exit_output_closed : status;
}

int checked_run(const CliOptions &options, const std::optional<QByteArray> &password_variable,
    const RegisterFunction &register_items)
{
    QStringList printers;
    CsvItems items;
    QString problem = read_printers(options.printers, printers);
    if (problem.isEmpty() && options.admin_id.value_or(QString()).trimmed().isEmpty())
        problem = text::no_admin_id;
    if (problem.isEmpty())
        problem = read_items(options.items_path, items);
    RunRequest request { printers.value(0), options.admin_id.value_or(QString()), {}, items.rows.values(),
        options.headful };
    if (problem.isEmpty())
        problem = csv_input_problem(request, items);
    if (problem.isEmpty() && options.failure_screenshot_dir && !prepare_screenshot_dir(*options.failure_screenshot_dir))
        problem = text::screenshot_dir_unusable.arg(*options.failure_screenshot_dir);
    if (!problem.isEmpty()) {
        print_error(problem);
        return exit_input_problem;
    }
    // Asked for last, so that an operator at a terminal is not asked only to be told of a bad file.
    const AdminPassword password = admin_password(options.password_stdin, password_variable);
    if (!password.password) {
        print_error(password.problem);
        return exit_input_problem;
    }
    request.admin_pw = *password.password;
    return run_all(printers, request, options.failure_screenshot_dir, register_items);
}

} // namespace

int cli_main(const QStringList &arguments, const RegisterFunction &register_items)
{
    // Taken at once, so that no child of this process, the browser included, inherits it.
    const std::optional<QByteArray> password_variable = take_password_variable();
    if (arguments.isEmpty()) {
        print_error(cli_usage_text() + text::more_in_help);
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
        return checked_run(parsed.options, password_variable, register_items);
    } catch (const std::exception &error) {
        // The run command catches what happens in a run; this is the log's own failure around it.
        print_error(QString::fromUtf8(error.what()));
    }
    return exit_failure;
}

} // namespace tavelin
