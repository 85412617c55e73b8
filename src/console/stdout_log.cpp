/*
 * Formats each message as a log line and writes it to standard output.
 */
#include "stdout_log.h"

#include "console/log_line.h"

namespace tavelin {

void StdoutLog::log(const QString &msg)
{
    write_stdout_line(format_log_line(msg));
}

} // namespace tavelin
