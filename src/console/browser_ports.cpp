/*
 * Looks up the port of a printer address in a fixed table of refused ports and, on a match, words
 * the problem from the port and the trimmed address.
 */
#include "console/browser_ports.h"

#include <algorithm>
#include <array>

#include "console/run_command_texts.h"

namespace tavelin {

namespace {

constexpr std::array<int, 80> refused_ports = { 1, 7, 9, 11, 13, 15, 17, 19, 20, 21, 22, 23, 25, 37, 42, 43, 53, 69, 77,
    79, 87, 95, 101, 102, 103, 104, 109, 110, 111, 113, 115, 117, 119, 123, 135, 137, 139, 143, 161, 179, 389, 427, 465,
    512, 513, 514, 515, 526, 530, 531, 532, 540, 548, 554, 556, 563, 587, 601, 636, 989, 990, 993, 995, 1719, 1720,
    1723, 2049, 3659, 4045, 5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6697, 10080 };
// The binary search needs ascending order, so a port added out of place stops the build here
// instead of making lookups miss.
static_assert(std::is_sorted(refused_ports.begin(), refused_ports.end()));

// The port of "host:port" or "[address]:port"; 0 when there is none (a bare IPv6 address has colons
// of its own).
int port_of(QStringView address)
{
    const qsizetype colon = address.lastIndexOf(u':');
    if (colon < 0)
        return 0;
    const bool bracketed = address.startsWith(u'[') && colon > 0 && address[colon - 1] == u']';
    // "fe80::1" ends here with 0; without this check its last group would be read as port 1, which
    // is in the table.
    if (!bracketed && address.first(colon).contains(u':'))
        return 0;
    bool ok = false;
    const int port = address.sliced(colon + 1).toInt(&ok);
    // Text that is no number, or nothing after the colon, gives 0 too, and 0 is not in the table.
    return ok ? port : 0;
}

} // namespace

bool is_port_refused_by_browser(int port)
{
    return std::binary_search(refused_ports.begin(), refused_ports.end(), port);
}

QString refused_port_problem(const QString &address)
{
    const QString trimmed = address.trimmed();
    const int port = port_of(trimmed);
    if (!is_port_refused_by_browser(port))
        return {};
    return run_text::printer_port_refused.arg(QString::number(port), trimmed);
}

} // namespace tavelin
