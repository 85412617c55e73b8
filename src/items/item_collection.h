#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "items/registration_item.h"

namespace tavelin {

// What one destination row holds, as typed.
struct RowValues
{
    QString name;
    QString host;
    QString port;
    QString user;
    QString pw;
    QString pw_confirm;

    bool operator==(const RowValues &) const = default;
};

// One of a row's fields.
enum class RowField { Name, Host, Port, User, Password, PasswordConfirm };

// Turns rows into items: trims name, host, port and user (Unicode white space), keeps passwords as
// typed, skips rows whose name, host, user and both passwords are empty (the port does not count),
// and reads a port made only of decimal digits of any script as a number.
std::vector<RegistrationItem> collect_items(const std::vector<RowValues> &rows);

// The positions in `rows` of the rows that collect_items turns into items, in the same order.
std::vector<std::size_t> collected_rows(const std::vector<RowValues> &rows);

// The normalised decimal form of a text made only of Unicode decimal digits (e.g. "021" and
// full-width "２１" give "21"); no value when the text is empty or holds anything else.
std::optional<PortNumber> read_port_digits(const QString &text);

} // namespace tavelin
