#pragma once

#include <QStringList>

namespace tavelin {

class ProcessRunner;

// The dotted-quad IPv4 host addresses of the printer ports installed on this PC, as Windows
// PowerShell reports them: no duplicates, sorted by character codes. Never fails: any problem
// (no PowerShell, no Get-PrinterPort, a non-zero exit status) gives an empty list.
QStringList get_installed_printer_ips(ProcessRunner &runner);
QStringList get_installed_printer_ips();

} // namespace tavelin
