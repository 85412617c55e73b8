#pragma once

#include <QString>

namespace tavelin {

// True for a printer address the console's URL can be built from: a host, optionally followed by
// ":port" (1-65535). The host is an IPv4 dotted quad, a DNS name or an IPv6 address in brackets.
// Schemes, paths, blanks and the like are not addresses.
bool is_printer_address(const QString &text);

} // namespace tavelin
