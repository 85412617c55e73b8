#pragma once

#include <QString>
#include <QTime>

namespace tavelin {

// "[HH:MM:SS] message", the message unchanged (line breaks included).
QString format_log_line(const QString &msg, const QTime &time);
// The same at the local wall-clock time.
QString format_log_line(const QString &msg);

} // namespace tavelin
