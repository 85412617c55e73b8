/*
 * Builds a screenshot's file name, so the address [fe80::1] begins it as _fe80__1_.
 */
#include "console/failure_screenshot_name.h"

namespace tavelin {

namespace {

bool fits_windows_file_name(QChar c)
{
    // Matching is per UTF-16 unit and replacement one for one, so the address part keeps its
    // length.
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*[]");
    return c.unicode() >= 0x20 && c.unicode() != 0x7f && !forbidden.contains(c);
}

} // namespace

QString failure_screenshot_name(const QString &printer, const QDateTime &taken)
{
    QString safe = printer;
    for (QChar &c : safe)
        if (!fits_windows_file_name(c))
            c = QLatin1Char('_');
    return QStringLiteral("%1-%2.png").arg(safe, taken.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

} // namespace tavelin
