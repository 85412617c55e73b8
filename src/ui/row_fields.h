#pragma once

#include <array>

#include "items/pasted_rows.h"
#include "ui/destination_row.h"

namespace tavelin {

// A row's value entries in the table's column order: name, server, port, account, both passwords.
inline std::array<QLineEdit *, value_column_count> value_entries(const DestinationRow &row)
{
    return { row.name, row.host, row.port, row.user, row.pw, row.pw_confirm };
}

} // namespace tavelin
