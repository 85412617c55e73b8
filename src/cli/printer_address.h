#pragma once

#include <optional>

#include <QString>

namespace tavelin {

// True for a printer address the console's URL can be built from: a host, optionally followed by
// ":port" (1-65535). The host is an IPv4 dotted quad, a DNS name or an IPv6 address in brackets.
// Schemes, paths, blanks and the like are not addresses, nor are the other numeric forms a browser
// would read as IPv4 (0x7f000001, 2130706433, 127.1).
bool is_printer_address(const QString &text);

// What two spellings of one printer have in common, for telling a printer given twice: names in
// lower case, IPv6 in full (an IPv4-mapped one as its dotted quad), the port as a number (80 when
// none is written). No value for what is not an address. Names are not resolved: "localhost" and
// 127.0.0.1 stay apart.
std::optional<QString> printer_address_key(const QString &text);

} // namespace tavelin
