#pragma once

#include <QDateTime>
#include <QString>

namespace tavelin {

// "{printer}-{yyyyMMdd-HHmmss}.png", every character of the address that a Windows file name cannot
// hold (":", brackets, slashes, control characters ...) written as "_".
QString failure_screenshot_name(const QString &printer, const QDateTime &taken);

} // namespace tavelin
