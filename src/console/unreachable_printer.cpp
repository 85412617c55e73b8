#include "unreachable_printer.h"

#include <array>

namespace tavelin {

namespace {

bool is_word_character(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// Read by hand rather than with a regular expression: this runs in every printer's thread, and a
// regular expression's per-thread JIT stack takes the MinGW build down when such a thread ends.
bool is_unreachable_failure(const QString &message)
{
    // The browser's own network error names, as its navigation reports them.
    static const std::array<QString, 10> names = { QStringLiteral("CONNECTION_REFUSED"),
        QStringLiteral("CONNECTION_RESET"), QStringLiteral("CONNECTION_TIMED_OUT"), QStringLiteral("CONNECTION_FAILED"),
        QStringLiteral("TIMED_OUT"), QStringLiteral("NAME_NOT_RESOLVED"), QStringLiteral("NAME_RESOLUTION_FAILED"),
        QStringLiteral("ADDRESS_UNREACHABLE"), QStringLiteral("NETWORK_UNREACHABLE"),
        QStringLiteral("INTERNET_DISCONNECTED") };
    const QString prefix = QStringLiteral("net::ERR_");
    for (qsizetype at = message.indexOf(prefix); at >= 0; at = message.indexOf(prefix, at + 1)) {
        if (at > 0 && is_word_character(message.at(at - 1)))
            continue;
        const qsizetype name_at = at + prefix.size();
        for (const QString &name : names) {
            if (!QStringView(message).sliced(name_at).startsWith(name))
                continue;
            const qsizetype end = name_at + name.size();
            if (end == message.size() || !is_word_character(message.at(end)))
                return true;
        }
    }
    return false;
}

} // namespace tavelin
