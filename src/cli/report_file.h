#pragma once

#include <QByteArray>
#include <QString>

namespace tavelin {

// Why the report could not be written at `path`, checked before anything starts so that a long
// run does not end without its report; empty when it can be.
QString report_file_problem(const QString &path);

// Writes the report to a temporary file beside `path` and renames it over `path`, so that the
// file is never seen half written. Returns the problem, or nothing.
QString write_report_file(const QString &path, const QByteArray &content);

} // namespace tavelin
