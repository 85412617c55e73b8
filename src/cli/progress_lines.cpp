/*
 * Turns each progress notification into one log line, with both counts formatted as plain decimal
 * numbers.
 */
#include "cli/progress_lines.h"

#include "console/run_command_texts.h"

namespace tavelin {

ProgressLines::ProgressLines(ProgressLog &log)
    : m_log(log)
{ }

void ProgressLines::items_finished(std::size_t finished, std::size_t total)
{
    m_log.log(run_text::progress_line.arg(QString::number(finished), QString::number(total)));
}

} // namespace tavelin
