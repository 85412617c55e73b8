#pragma once

#include <QString>

#include "console/run_preparation.h"
#include "items/items_csv.h"

namespace tavelin {

// The first input problem of a run whose rows came from `items_csv`, read from `file`: the run
// command's (`run` as prepare_run gave it), then tavelin-cli's own port range. A row's is told as the
// file's other problems are, "{file} {line}행: …" with the line the row starts on; empty when there is
// none.
QString csv_input_problem(const QString &file, const PreparedRun &run, const ItemsCsv &items_csv);

} // namespace tavelin
