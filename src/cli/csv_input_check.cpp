#include "csv_input_check.h"

#include <optional>

#include "cli/cli_texts.h"
#include "items/port_text.h"

namespace tavelin {

namespace {

bool is_port_in_range(const PortValue &port)
{
    const std::optional<QString> decimal = port_field_text(port);
    if (!decimal || decimal->startsWith(u'-') || decimal->size() > 5)
        return false;
    const int value = decimal->toInt();
    return value >= 1 && value <= 65535;
}

// The console answers a port outside 1-65535 with an alert that the wizard cannot tell from an extra
// step, and the row would end unconfirmed with nothing stored: refused before anything starts.
QString port_range_problem(const QString &file, const PreparedRun &run, const ItemsCsv &items_csv)
{
    const std::vector<RegistrationItem> &items = run.request.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!is_port_in_range(items[i].port))
            return ItemsProblem { items_csv.rows.line(run.rows[i]),
                cli_text::port_out_of_range.arg(port_display_text(items[i].port)) }
                .text(file);
    }
    return {};
}

} // namespace

QString csv_input_problem(const QString &file, const PreparedRun &run, const ItemsCsv &items_csv)
{
    if (!run.problem)
        return port_range_problem(file, run, items_csv);
    if (!run.problem->problem_field)
        return run.problem->text;
    return ItemsProblem { items_csv.rows.line(run.problem->problem_field->row), run.problem->text }.text(file);
}

} // namespace tavelin
