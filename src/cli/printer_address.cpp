#include "printer_address.h"

#include <QList>
#include <QStringView>

namespace tavelin {

namespace {

bool is_ascii_digits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool is_hex_digits(QStringView text)
{
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return !text.isEmpty();
}

// Leading zeros are refused: browsers read "010" as octal.
bool is_dotted_quad(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (QStringView part : parts) {
        if (!is_ascii_digits(part) || part.size() > 3 || (part.size() > 1 && part.front() == u'0')
            || part.toInt() > 255)
            return false;
    }
    return true;
}

bool is_dns_label(QStringView label)
{
    if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
        return false;
    for (QChar c : label) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'))
            return false;
    }
    return true;
}

// A name whose last label is all digits would be read as an IPv4 address, so it must be one.
bool is_dns_name(QStringView text)
{
    if (text.size() > 253)
        return false;
    const QList<QStringView> labels = text.split(u'.');
    for (QStringView label : labels) {
        if (!is_dns_label(label))
            return false;
    }
    return !is_ascii_digits(labels.back());
}

// Eight groups of up to four hex digits, or fewer around one "::"; the last two may be a dotted
// quad. Zone indexes ("%eth0") have no place in a URL's host.
bool is_ipv6(QStringView text)
{
    const qsizetype gap = text.indexOf(u"::");
    if (gap >= 0 && text.indexOf(u"::", gap + 1) >= 0)
        return false;
    auto groups_of = [](QStringView part) -> QList<QStringView> {
        return part.isEmpty() ? QList<QStringView> {} : part.split(u':');
    };
    QList<QStringView> groups = groups_of(gap >= 0 ? text.first(gap) : text);
    if (gap >= 0)
        groups += groups_of(text.sliced(gap + 2));
    qsizetype width = groups.size();
    if (!groups.isEmpty() && groups.back().contains(u'.')) {
        if (!is_dotted_quad(groups.back()))
            return false;
        groups.removeLast();
        width += 1;
    }
    for (QStringView group : groups) {
        if (!is_hex_digits(group) || group.size() > 4)
            return false;
    }
    return gap >= 0 ? width <= 7 : width == 8;
}

bool is_port(QStringView text)
{
    return is_ascii_digits(text) && text.size() <= 5 && text.toInt() >= 1 && text.toInt() <= 65535;
}

} // namespace

bool is_printer_address(const QString &text)
{
    QStringView host = text;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close < 0)
            return false;
        const QStringView rest = host.sliced(close + 1);
        if (!rest.isEmpty() && (!rest.startsWith(u':') || !is_port(rest.sliced(1))))
            return false;
        return is_ipv6(host.sliced(1, close - 1));
    }
    if (const qsizetype colon = host.indexOf(u':'); colon >= 0) {
        if (!is_port(host.sliced(colon + 1)))
            return false;
        host = host.first(colon);
    }
    return is_dotted_quad(host) || is_dns_name(host);
}

} // namespace tavelin
