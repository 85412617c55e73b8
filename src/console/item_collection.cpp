/*
 * Turns raw rows into registration items, in order, leaving out rows without content.
 */
#include "item_collection.h"

#include "console/port_text.h"

namespace tavelin {

std::vector<RegistrationItem> collect_items(const std::vector<RowValues> &rows)
{
    std::vector<RegistrationItem> items;
    for (const RowValues &row : rows) {
        RegistrationItem item;
        item.name = row.name.trimmed();
        item.host = row.host.trimmed();
        item.user = row.user.trimmed();
        // Passwords are not trimmed, as blanks may belong to them; a single blank also keeps the
        // row from counting as empty.
        item.pw = row.pw;
        item.pw_confirm = row.pw_confirm;
        // The port is left out of this test, so a row with nothing but a port is skipped.
        if (item.name.isEmpty() && item.host.isEmpty() && item.user.isEmpty() && item.pw.isEmpty()
            && item.pw_confirm.isEmpty())
            continue;
        const QString port = row.port.trimmed();
        // Text that does not read as digits is kept, trimmed, so the item still carries what was
        // entered.
        if (std::optional<PortNumber> number = read_port_digits(port))
            item.port = *number;
        else
            item.port = port;
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<PortNumber> read_port_digits(const QString &text)
{
    if (std::optional<QString> digits = unsigned_decimal_text(text))
        return PortNumber { *digits };
    return std::nullopt;
}

} // namespace tavelin
