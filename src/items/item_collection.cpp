/*
 * Turns typed rows into registration items and decides which rows count. Both collect_items and
 * collected_rows ask is_collected, so the item at one index belongs to the row position at the
 * same index; a change to the rule must stay shared.
 */
#include "items/item_collection.h"

#include "items/port_text.h"

namespace tavelin {

namespace {

// The port does not count: a row holding only a port is not a destination.
bool is_collected(const RowValues &row)
{
    // Passwords are tested untrimmed: a single blank as password makes the row count, a single
    // blank as name does not.
    return !row.name.trimmed().isEmpty() || !row.host.trimmed().isEmpty() || !row.user.trimmed().isEmpty()
        || !row.pw.isEmpty() || !row.pw_confirm.isEmpty();
}

} // namespace

std::vector<RegistrationItem> collect_items(const std::vector<RowValues> &rows)
{
    std::vector<RegistrationItem> items;
    for (const RowValues &row : rows) {
        if (!is_collected(row))
            continue;
        RegistrationItem item;
        item.name = row.name.trimmed();
        item.host = row.host.trimmed();
        item.user = row.user.trimmed();
        item.pw = row.pw;
        item.pw_confirm = row.pw_confirm;
        const QString port = row.port.trimmed();
        // The port holds either a number or text: "021" is stored as the PortNumber 21, while
        // "21a" and an empty port stay the trimmed text.
        if (std::optional<PortNumber> number = read_port_digits(port))
            item.port = *number;
        else
            item.port = port;
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<std::size_t> collected_rows(const std::vector<RowValues> &rows)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (is_collected(rows[i]))
            positions.push_back(i);
    return positions;
}

std::optional<PortNumber> read_port_digits(const QString &text)
{
    if (std::optional<QString> digits = unsigned_decimal_text(text))
        return PortNumber { *digits };
    return std::nullopt;
}

} // namespace tavelin
