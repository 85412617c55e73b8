#include "log_line.h"

#include <string_view>

#include <QByteArray>

#include "console/console_failure.h"
#include "platform/terminal_writer.h"

namespace tavelin {

QString format_log_line(const QString &msg, const QTime &time)
{
    return QLatin1Char('[') + time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] ") + msg;
}

QString format_log_line(const QString &msg)
{
    return format_log_line(msg, QTime::currentTime());
}

void write_stdout_line(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    if (!platform::write_utf8(platform::StandardStream::Output,
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        throw ConsoleFailure(QStringLiteral("표준 출력에 로그를 쓰지 못했습니다."));
}

} // namespace tavelin
