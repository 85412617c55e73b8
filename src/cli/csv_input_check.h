#pragma once

#include <QString>

#include "console/run_command.h"
#include "items/csv_items.h"

namespace tavelin {

// The run command's input checks for a request whose rows came from `items`: the first problem, a
// row's followed by " (CSV {line}행)" with the line the row starts on; empty when there is none.
QString csv_input_problem(const RunRequest &request, const CsvItems &items);

} // namespace tavelin
