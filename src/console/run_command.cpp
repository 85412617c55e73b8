#include "run_command.h"

#include <exception>

#include "console/automation.h"
#include "console/console_failure.h"
#include "console/port_text.h"
#include "console/run_command_texts.h"

namespace tavelin {

namespace text = run_text;

namespace {

// The first problem of the submitted input, or an empty text when there is none.
QString first_input_problem(const QString &ip, const QString &admin_id, const std::vector<RegistrationItem> &items)
{
    if (ip.isEmpty())
        return text::no_printer;
    if (admin_id.isEmpty())
        return text::no_admin_id;
    if (items.empty())
        return text::no_items;
    for (const RegistrationItem &item : items) {
        if (item.name.isEmpty())
            return text::item_no_name;
        if (item.host.isEmpty())
            return text::item_no_host;
        if (!port_entry_text(item.port))
            return text::item_bad_port.arg(port_display_text(item.port));
        if (item.user.isEmpty())
            return text::item_no_user;
        if (item.pw != item.pw_confirm)
            return text::item_pw_mismatch.arg(item.name);
    }
    return {};
}

RunOutcome failure(ProgressLog &log, const QString &message)
{
    log.log(text::log_failure.arg(message));
    return { RunOutcome::Kind::Failure, text::title_error, message };
}

} // namespace

RunOutcome run_command(const RunRequest &request, const RegisterFunction &register_items, ProgressLog &log)
{
    const QString ip = request.ip.trimmed();
    const QString admin_id = request.admin_id.trimmed();
    const std::vector<RegistrationItem> items = collect_items(request.rows);

    if (const QString problem = first_input_problem(ip, admin_id, items); !problem.isEmpty())
        return { RunOutcome::Kind::InputProblem, text::title_error, problem };

    const QString count = QString::number(items.size());
    log.log(text::log_header);
    log.log(text::log_printer.arg(ip));
    log.log(text::log_count.arg(count));

    try {
        register_items(ip, admin_id, request.admin_pw, items, request.headful, log);
        log.log(text::log_success);
        return { RunOutcome::Kind::Success, text::title_done, text::done_text.arg(ip, count) };
    } catch (const automation::AutomationTimeout &timeout) {
        log.log(text::log_timeout.arg(timeout.message()));
        return { RunOutcome::Kind::Timeout, text::title_timeout, text::timeout_text.arg(timeout.message()) };
    } catch (const automation::AutomationError &error) {
        return failure(log, error.message());
    } catch (const ConsoleFailure &error) {
        return failure(log, error.message());
    } catch (const std::exception &error) {
        return failure(log, QString::fromUtf8(error.what()));
    } catch (...) {
        return failure(log, text::unknown_failure);
    }
}

} // namespace tavelin
