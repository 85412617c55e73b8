/*
 * Writes a block of cells into the table's line edits, growing the table first.
 */
#include "ui/table_fill.h"

#include <QLineEdit>

#include "ui/destination_table.h"
#include "ui/row_fields.h"

namespace tavelin {

std::size_t fill_rows(
    DestinationTable &table, std::size_t first_row, int first_column, const std::vector<QStringList> &rows)
{
    std::size_t added = 0;
    // With 3 rows in the table, first_row 2 and 4 rows to write, 2 + 4 - 3 = 3 are added, which
    // keeps the indexing below in range.
    if (table.rows().size() < first_row + rows.size()) {
        added = first_row + rows.size() - table.rows().size();
        table.add_rows(added);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto fields = value_fields(table.rows()[first_row + i]);
        for (qsizetype cell = 0; cell < rows[i].size() && first_column + cell < value_column_count; ++cell)
            fields[std::size_t(first_column + cell)]->setText(rows[i][cell]);
    }
    return added;
}

} // namespace tavelin
