/*
 * Puts a bracketed time before a message; the shorter overload reads the clock and delegates to
 * the other.
 */
#include "console/log_line.h"

namespace tavelin {

QString format_log_line(const QString &msg, const QTime &time)
{
    return QLatin1Char('[') + time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] ") + msg;
}

QString format_log_line(const QString &msg)
{
    return format_log_line(msg, QTime::currentTime());
}

} // namespace tavelin
