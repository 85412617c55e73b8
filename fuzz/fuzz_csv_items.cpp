// Any bytes as an items file: the reader never crashes, and what it keeps is what it promises.
#include <cstdint>
#include <cstdlib>

#include "items/field_text.h"
#include "items/items_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const tavelin::ItemsCsv items_csv = tavelin::read_items_csv(bytes);
    // A result holds either a problem or rows, never both. Aborting is how a broken promise
    // reaches the fuzzer as a crash.
    if (!items_csv.problem.isEmpty() && !items_csv.rows.empty())
        std::abort();
    qsizetype previous_line = 0;
    for (std::size_t i = 0; i < items_csv.rows.size(); ++i) {
        const tavelin::RowValues row = items_csv.rows[i];
        for (const QString *field : { &row.name, &row.host, &row.port, &row.user, &row.pw, &row.pw_confirm }) {
            if (tavelin::has_control_character(*field))
                std::abort();
        }
        // Starting from 0, this demands a first line of at least 1 and strictly rising lines after
        // it: 2, 3, 5 passes, 2, 2 aborts.
        if (items_csv.rows.line(i) <= previous_line)
            std::abort();
        previous_line = items_csv.rows.line(i);
    }
    return 0;
}
