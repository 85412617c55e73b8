/*
 * Chooses the printer query at compile time: PowerShell on Windows, CUPS elsewhere. The overload
 * without arguments supplies a QProcessRunner, the other uses the caller's runner.
 */
#include "host/installed_printer_ips.h"

#include "host/cups_printer_ips.h"
#include "host/powershell_printer_ips.h"
#include "host/qprocess_runner.h"

namespace tavelin {

QStringList get_installed_printer_ips(ProcessRunner &runner)
{
#ifdef Q_OS_WIN
    return powershell_printer_ips(runner);
#else
    return cups_printer_ips(runner);
#endif
}

QStringList get_installed_printer_ips()
{
    QProcessRunner runner;
    return get_installed_printer_ips(runner);
}

} // namespace tavelin
