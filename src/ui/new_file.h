#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace tavelin {

// Writes `bytes` to a file that does not exist yet, readable and writable by its owner only; an
// existing file of any kind is left as it is. Returns what went wrong, empty when the file was written.
QString write_new_file(const QString &path, const QByteArray &bytes);

// Asks for a new file's name (the suggestion in `folder_and_name`, the given filter) and writes
// `bytes` to it, telling the operator in an error box when that fails. True once written.
bool save_as_new_file(QWidget *parent, const QString &title, const QString &folder_and_name, const QString &name_filter,
    const QByteArray &bytes);

} // namespace tavelin
