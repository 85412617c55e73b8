#include "csv_input_check.h"

#include <optional>

#include "cli/cli_texts.h"
#include "items/item_collection.h"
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
QString port_range_problem(const QString &file, const RunRequest &request, const ItemsCsv &items_csv)
{
    const std::vector<RegistrationItem> collected = collect_items(request.rows);
    const std::vector<std::size_t> rows = collected_rows(request.rows);
    for (std::size_t i = 0; i < collected.size(); ++i) {
        if (!is_port_in_range(collected[i].port))
            return ItemsProblem { items_csv.rows.line(rows[i]),
                cli_text::port_out_of_range.arg(port_display_text(collected[i].port)) }
                .text(file);
    }
    return {};
}

} // namespace

QString csv_input_problem(const QString &file, const RunRequest &request, const ItemsCsv &items_csv)
{
    const std::optional<RunOutcome> problem = input_problem(request);
    if (!problem)
        return port_range_problem(file, request, items_csv);
    if (!problem->problem_field)
        return problem->text;
    return ItemsProblem { items_csv.rows.line(problem->problem_field->row), problem->text }.text(file);
}

} // namespace tavelin
