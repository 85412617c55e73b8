#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tavelin {

// Puts the report's bytes into the opened temporary file and makes sure they reached the disk: the
// reason when a step failed, else nothing. A test's stand-in fails the way a full disk does.
using ReportBytesWriter = std::function<QString(QFile &temporary, const QByteArray &content)>;

// The program's own: the write, the flush and the sync to the disk, each checked.
QString write_report_bytes(QFile &temporary, const QByteArray &content);

// Why the report cannot be written at `path`, checked before anything starts so that a long run does
// not end without its report; empty when it can be. What `path` names already must be a regular file
// of this user that is not the items file (the same file however it is reached); a link is refused
// whatever it points to. The folder is proved the way the write finds it: by making and removing a
// temporary file whose name is `path` with an ending added.
QString report_file_problem(const QString &path, const std::optional<QString> &items_path);

// Writes `content` to a new temporary file beside `path` and renames it over `path` once every byte
// is on the disk, so that the file is never seen half written. On any failure the file at `path`
// stays as it was and the temporary file is removed. Returns the problem, or nothing.
QString write_report_file(const QString &path, const QByteArray &content, const std::optional<QString> &items_path,
    const ReportBytesWriter &write = write_report_bytes);

} // namespace tavelin
