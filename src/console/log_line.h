#pragma once

#include <QString>
#include <QTime>

namespace tavelin {

// "[HH:MM:SS] message", the message unchanged (line breaks included).
QString format_log_line(const QString &msg, const QTime &time);
// The same at the local wall-clock time.
QString format_log_line(const QString &msg);

// Writes the line and a line break to standard output (as UTF-8, or to a Windows terminal as its
// wide characters) and flushes; raises ConsoleFailure
// when standard output does not take it.
void write_stdout_line(const QString &line);

} // namespace tavelin
