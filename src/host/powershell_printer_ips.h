#pragma once

#include <QStringList>

namespace tavelin {

class ProcessRunner;

// The host addresses of the printer ports Windows PowerShell's Get-PrinterPort lists, kept when
// they are dotted-quad IPv4 addresses. Any problem gives an empty list.
QStringList powershell_printer_ips(ProcessRunner &runner);

} // namespace tavelin
