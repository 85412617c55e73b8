/*
 * Runs one PowerShell pipeline through the given runner and gathers its output lines in a
 * PrinterIpSet. The pipeline already filters by the dotted-quad form; add_if_address tests each
 * line again, which keeps out error text merged into the output.
 */
#include "host/powershell_printer_ips.h"

#include <exception>

#include "host/printer_ip_set.h"
#include "host/process_runner.h"

namespace tavelin {

namespace {

const QStringList &powershell_arguments()
{
    // -Command has to come last, since PowerShell takes what follows it as the command's text.
    static const QStringList arguments {
        QStringLiteral("-NoProfile"),
        QStringLiteral("-ExecutionPolicy"),
        QStringLiteral("Bypass"),
        QStringLiteral("-Command"),
        QStringLiteral("Get-PrinterPort | Where-Object { $_.PrinterHostAddress -match '^(\\d{1,3}\\.){3}\\d{1,3}$' } "
                       "| Select-Object -ExpandProperty PrinterHostAddress"),
    };
    return arguments;
}

} // namespace

QStringList powershell_printer_ips(ProcessRunner &runner)
{
    PrinterIpSet addresses;
    try {
        const ProcessResult result = runner.run(QStringLiteral("powershell"), powershell_arguments());
        // A non-zero exit status discards the output even when it holds addresses.
        if (!result.succeeded())
            return {};
        for (const QString &line : PrinterIpSet::output_lines(result.output))
            addresses.add_if_address(line.trimmed());
    } catch (const std::exception &) {
        // Whatever was collected before the problem is still worth offering.
    }
    return addresses.sorted();
}

} // namespace tavelin
