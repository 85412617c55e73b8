#pragma once

#include <QString>

#include "console/run_command.h"
#include "items/items_csv.h"

namespace tavelin {

// The run command's input checks for a request whose rows came from `items_csv`, read from `file`:
// the first problem, a row's told as the file's other problems are, "{file} {line}행: …" with the
// line the row starts on; empty when there is none.
QString csv_input_problem(const QString &file, const RunRequest &request, const ItemsCsv &items_csv);

} // namespace tavelin
