// Any text pasted into any column: no crash, no control character in a cell, no row wider than the
// columns left from where it was pasted.
#include <cstdint>
#include <cstdlib>

#include "items/field_text.h"
#include "items/pasted_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int first_column = data[0] % tavelin::value_column_count;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const tavelin::PastedRows pasted = tavelin::read_pasted_rows(text, first_column);
    if (!pasted.problem.isEmpty() && !pasted.rows.empty())
        std::abort();
    for (const QStringList &row : pasted.rows) {
        if (row.size() > tavelin::value_column_count - first_column)
            std::abort();
        for (const QString &cell : row) {
            if (tavelin::has_control_character(cell))
                std::abort();
        }
    }
    (void)tavelin::is_cell_paste(text);
    return 0;
}
