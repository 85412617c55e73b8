#pragma once

#include <QStringList>

namespace tavelin {

class ProcessRunner;

// The dotted-quad IPv4 addresses of the printers installed on this PC: on Windows the host addresses
// of the printer ports Windows PowerShell lists, elsewhere the device URIs' hosts that CUPS lists.
// No duplicates, sorted by character codes. Never fails: any problem (no PowerShell or lpstat, a
// non-zero exit status) gives an empty list.
QStringList get_installed_printer_ips(ProcessRunner &runner);
QStringList get_installed_printer_ips();

} // namespace tavelin
