#pragma once

#include <cstddef>
#include <vector>

#include <QStringList>

namespace tavelin {

class DestinationTable;

// Writes `rows` into the table from row `first_row` and value column `first_column` (0 is the name)
// onwards, adding rows as needed. A row's cells fill its columns from the left; columns a short row
// does not reach keep their values, cells beyond the last column are dropped. Returns how many rows
// it had to add.
std::size_t fill_rows(
    DestinationTable &table, std::size_t first_row, int first_column, const std::vector<QStringList> &rows);

} // namespace tavelin
