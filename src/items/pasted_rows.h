#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace tavelin {

// The six value columns of a destination row, in table order, as the table's header names them.
inline constexpr int value_column_count = 6;

// Cells copied from a spreadsheet, to be laid into the destination table from `first_column` (0 for
// the name, 5 for the password repeated) onwards: one row per line, cells separated by tabs, a cell
// that holds a tab, a line break or a quote written in double quotes with its quotes doubled. Each
// row keeps only the cells that fall on a value column. A last empty line is dropped, and so is a
// first line made of column names (the table's or those of an items CSV file).
struct PastedRows
{
    std::vector<QStringList> rows;
    QString problem; // set when a cell holds a line break or another control character; names the line
};

PastedRows read_pasted_rows(const QString &text, int first_column);

// Whether pasting `text` means laying out cells rather than inserting it into the one field: it holds
// a tab, a line break or another control character.
bool is_cell_paste(const QString &text);

} // namespace tavelin
