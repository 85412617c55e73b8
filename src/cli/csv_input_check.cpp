#include "csv_input_check.h"

#include <optional>

#include "cli/cli_texts.h"

namespace tavelin {

QString csv_input_problem(const RunRequest &request, const CsvItems &items)
{
    const std::optional<RunOutcome> problem = input_problem(request);
    if (!problem)
        return {};
    if (!problem->problem_field)
        return problem->text;
    const qsizetype line = items.rows.line(problem->problem_field->row);
    return problem->text + cli_text::item_line.arg(QString::number(line));
}

} // namespace tavelin
