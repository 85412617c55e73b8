#pragma once

#include <array>

#include "items/pasted_rows.h"
#include "ui/destination_row.h"

namespace tavelin {

// A row's value fields in the table's column order: name, server, port, account, both passwords.
inline std::array<QLineEdit *, value_column_count> value_fields(const DestinationRow &row)
{
    return { row.name, row.host, row.port, row.user, row.pw, row.pw_confirm };
}

} // namespace tavelin
