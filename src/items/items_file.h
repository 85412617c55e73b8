#pragma once

#include <QByteArray>
#include <QString>

#include "items/items_problem.h"

namespace tavelin {

inline constexpr qint64 items_file_limit = 10 * 1024 * 1024;

struct ItemsFile
{
    QByteArray bytes;
    ItemsProblem problem; // when the file cannot be read: why, in the operator's language
};

// The content of the items file: a regular file of at most items_file_limit bytes. Devices, pipes
// and directories are refused before they are opened, so that nothing blocks or grows without end.
ItemsFile read_items_file(const QString &path);

} // namespace tavelin
