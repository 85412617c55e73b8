#include "unreachable_printer.h"

#include <QRegularExpression>

namespace tavelin {

bool is_unreachable_failure(const QString &message)
{
    // The browser's own network error names, as its navigation reports them.
    static const QRegularExpression unreachable(QStringLiteral(
        R"(\bnet::ERR_(CONNECTION_(REFUSED|RESET|TIMED_OUT|FAILED)|TIMED_OUT|NAME_NOT_RESOLVED|NAME_RESOLUTION_FAILED)"
        R"(|ADDRESS_UNREACHABLE|NETWORK_UNREACHABLE|INTERNET_DISCONNECTED)\b)"));
    return unreachable.match(message).hasMatch();
}

} // namespace tavelin
