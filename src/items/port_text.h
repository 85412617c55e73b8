#pragma once

#include <optional>

#include <QString>

#include "items/registration_item.h"

namespace tavelin {

// ASCII decimal form, without leading zeros, of a text made only of Unicode decimal digits (general
// category Nd, any script, each with its own value); no value when empty or anything else is in it.
std::optional<QString> unsigned_decimal_text(QStringView text);

// The same for an optional "+" or "-" followed by such digits: "+21" gives "21", "-021" "-21" and
// "-0" "0". Any length: the number is never held in a machine integer.
std::optional<QString> signed_decimal_text(QStringView text);

// The port as the operator gave it (the normalised number, or the text unchanged).
QString port_display_text(const PortValue &port);

// The port as an integer in decimal, for the console's port field; no value when a text port is not
// a whole number.
std::optional<QString> port_field_text(const PortValue &port);

} // namespace tavelin
