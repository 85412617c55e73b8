#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "console/failure_screenshot_name.h"

namespace tavelin {

// Writes the PNG into `dir` under failure_screenshot_name, readable and writable by its owner only. An existing file
// is never overwritten: the name then gets "-2", "-3", ... before ".png". Returns the path written,
// or nothing when no file could be written.
QString save_failure_screenshot(
    const QString &dir, const QString &printer, const QDateTime &taken, const QByteArray &png);

// Makes sure `dir` exists (made for its owner only when it did not) and is a folder that can be written.
bool prepare_screenshot_dir(const QString &dir);

} // namespace tavelin
