#include "cli/cli_log.h"

#include <cerrno>
#include <string_view>

#include <QByteArray>

#include "console/log_line.h"
#include "platform/terminal_writer.h"

namespace tavelin {

CliLog::CliLog(StopRequest &stop)
    : m_stop(stop)
{ }

void CliLog::log(const QString &msg)
{
    if (m_lost)
        return;
    const QByteArray bytes = format_log_line(msg).toUtf8();
    errno = 0;
    if (platform::write_stdout_line(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return;
    m_pipe_closed = errno == EPIPE;
    m_lost = true;
    m_stop.request();
}

} // namespace tavelin
