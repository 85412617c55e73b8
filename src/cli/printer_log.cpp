/*
 * Passes one printer's lines to the shared output, each with its prefix.
 */
#include "printer_log.h"

namespace tavelin {

PrinterLog::PrinterLog(FleetOutput &output, QString prefix)
    : m_output(output)
    , m_prefix(std::move(prefix))
{ }

void PrinterLog::log(const QString &msg)
{
    m_output.log(m_prefix, msg);
}

} // namespace tavelin
