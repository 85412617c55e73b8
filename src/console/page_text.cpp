/*
 * Cuts text to a limit and turns control characters into visible escapes. Both display functions
 * cut first and escape second, so an escape is never split and the limit counts original
 * characters. Failure text is cut line by line.
 */
#include "console/page_text.h"

#include <QStringList>

namespace tavelin {

namespace {

bool is_bidi_control(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString hex(char16_t c, int digits)
{
    return QStringLiteral("%1").arg(uint(c), digits, 16, QLatin1Char('0'));
}

QString escaped(const QString &text, bool keep_line_feeds)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // Tested first, since a line feed is also below 0x20 and would otherwise become \x0a.
        if (c == u'\n' && keep_line_feeds)
            shown += qc;
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            shown += QStringLiteral("\\x") + hex(c, 2);
        else if (c == 0x2028 || c == 0x2029 || is_bidi_control(c))
            shown += QStringLiteral("\\u") + hex(c, 4);
        else
            shown += qc;
    }
    return shown;
}

} // namespace

QString cut_page_text(const QString &text, qsizetype limit)
{
    qsizetype kept = 0; // UTF-16 units of the first `limit` code points
    qsizetype characters = 0;
    while (kept < text.size() && characters < limit) {
        // A valid surrogate pair advances two units but counts once; a lone surrogate advances
        // one.
        kept += QChar::isHighSurrogate(text[kept].unicode()) && kept + 1 < text.size()
                && QChar::isLowSurrogate(text[kept + 1].unicode())
            ? 2
            : 1;
        ++characters;
    }
    if (kept == text.size())
        return text;
    const QStringView rest = QStringView(text).sliced(kept);
    // Counts code points, the same unit as the limit: 305 letters at limit 300 give 5 here.
    const qsizetype left_out = rest.toUcs4().size();
    return text.first(kept) + QStringLiteral("…(%1자 생략)").arg(left_out);
}

QString shown_page_text(const QString &text)
{
    return escaped(cut_page_text(text), false);
}

QString shown_failure_text(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = cut_page_text(line);
    return escaped(lines.join(QLatin1Char('\n')), true);
}

} // namespace tavelin
