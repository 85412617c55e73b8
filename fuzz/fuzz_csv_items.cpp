// Any bytes as an items file: the reader never crashes, and what it keeps is what it promises.
#include <cstdint>
#include <cstdlib>

#include "items/csv_items.h"
#include "items/field_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const tavelin::CsvItems items = tavelin::read_csv_items(bytes);
    if (!items.problem.isEmpty() && !items.rows.empty())
        std::abort();
    qsizetype previous_line = 0;
    for (std::size_t i = 0; i < items.rows.size(); ++i) {
        const tavelin::RowValues row = items.rows[i];
        for (const QString *field : { &row.name, &row.host, &row.port, &row.user, &row.pw, &row.pw_confirm }) {
            if (tavelin::has_control_character(*field))
                std::abort();
        }
        if (items.rows.line(i) <= previous_line)
            std::abort();
        previous_line = items.rows.line(i);
    }
    return 0;
}
