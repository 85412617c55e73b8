/*
 * Checks a printer address and reduces it to a key that is equal for different spellings of it.
 * The port is split off first, then the host is tried as a bracketed IPv6 address, a dotted quad
 * or a DNS name. The validity check is just whether a key comes out, so the two cannot disagree.
 */
#include "printer_address.h"

#include <algorithm>
#include <array>

#include <QList>
#include <QStringView>

namespace tavelin {

namespace {

using Ipv6Groups = std::array<quint16, 8>;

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
        // The length is tested before toInt, which therefore sees at most three digits.
        if (!is_ascii_digits(part) || part.size() > 3 || (part.size() > 1 && part.front() == u'0')
            || part.toInt() > 255)
            return false;
    }
    return true;
}

bool is_dns_label(QStringView label)
{
    // An empty label is refused, which also rules out "a..b" and a trailing dot.
    if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
        return false;
    for (QChar c : label) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'))
            return false;
    }
    return true;
}

// A browser reads a host whose last label is a number (decimal, or hexadecimal after "0x") as an
// IPv4 address in one of its old forms.
bool is_number_label(QStringView label)
{
    if (label.startsWith(u"0x", Qt::CaseInsensitive))
        return label.size() == 2 || is_hex_digits(label.sliced(2));
    return is_ascii_digits(label);
}

bool is_dns_name(QStringView text)
{
    if (text.size() > 253)
        return false;
    const QList<QStringView> labels = text.split(u'.');
    for (QStringView label : labels) {
        if (!is_dns_label(label))
            return false;
    }
    // Only the last label matters: "10.example" passes, while "127.1" does not.
    return !is_number_label(labels.back());
}

bool read_hex_groups(QStringView part, QList<quint16> &groups)
{
    // Nothing on one side of "::" is valid and adds no groups, whereas an empty group between
    // colons fails below.
    if (part.isEmpty())
        return true;
    for (QStringView group : part.split(u':')) {
        if (!is_hex_digits(group) || group.size() > 4)
            return false;
        groups.append(quint16(group.toUInt(nullptr, 16)));
    }
    return true;
}

// RFC 4291 text forms: eight groups of one to four hex digits, or fewer around one "::" standing for
// at least one group of zeros; a dotted quad may stand for the last two groups, at the very end only.
// Zone indexes ("%eth0") have no place in a URL's host.
std::optional<Ipv6Groups> parse_ipv6(QStringView text)
{
    std::optional<quint32> ipv4;
    if (const qsizetype last_colon = text.lastIndexOf(u':'); text.contains(u'.')) {
        const QStringView quad = text.sliced(last_colon + 1);
        if (last_colon < 0 || !is_dotted_quad(quad))
            return std::nullopt;
        const QList<QStringView> parts = quad.split(u'.');
        ipv4 = (parts[0].toUInt() << 24) | (parts[1].toUInt() << 16) | (parts[2].toUInt() << 8) | parts[3].toUInt();
        // "::" right before the quad keeps its second colon.
        text = text.first(text.sliced(0, last_colon).endsWith(u':') ? last_colon + 1 : last_colon);
    }
    const qsizetype gap = text.indexOf(u"::");
    // Searching from gap + 1 finds overlapping pairs too, so ":::" is refused.
    if (gap >= 0 && text.indexOf(u"::", gap + 1) >= 0)
        return std::nullopt;
    QList<quint16> head;
    QList<quint16> tail;
    if (!read_hex_groups(gap >= 0 ? text.first(gap) : text, head)
        || (gap >= 0 && !read_hex_groups(text.sliced(gap + 2), tail)))
        return std::nullopt;
    if (ipv4)
        tail << quint16(*ipv4 >> 16) << quint16(*ipv4 & 0xFFFF);
    // Without "::" there is nothing to fill, so a quad's two groups simply follow the head.
    if (gap < 0) {
        head += tail;
        tail.clear();
    }
    const qsizetype given = head.size() + tail.size();
    // With "::" at most seven groups may be written, since it stands for at least one.
    if (gap >= 0 ? given > 7 : given != 8)
        return std::nullopt;
    Ipv6Groups groups {};
    // Head goes to the front and tail to the back, with zeros left between: 2001:db8::1 fills
    // groups 0, 1 and 7.
    std::copy(head.cbegin(), head.cend(), groups.begin());
    std::copy(tail.cbegin(), tail.cend(), groups.end() - tail.size());
    return groups;
}

QString ipv6_key(const Ipv6Groups &groups)
{
    const bool ipv4_mapped
        = std::all_of(groups.begin(), groups.begin() + 5, [](quint16 g) { return g == 0; }) && groups[5] == 0xFFFF;
    if (ipv4_mapped)
        return QStringLiteral("%1.%2.%3.%4")
            .arg(groups[6] >> 8)
            .arg(groups[6] & 0xFF)
            .arg(groups[7] >> 8)
            .arg(groups[7] & 0xFF);
    QStringList hex;
    for (quint16 group : groups)
        hex.append(QString::number(group, 16));
    return u'[' + hex.join(u':') + u']';
}

bool is_port(QStringView text)
{
    return is_ascii_digits(text) && text.size() <= 5 && text.toInt() >= 1 && text.toInt() <= 65535;
}

std::optional<QString> host_key(QStringView host)
{
    if (host.startsWith(u'[') && host.endsWith(u']') && host.size() >= 2) {
        if (const std::optional<Ipv6Groups> groups = parse_ipv6(host.sliced(1, host.size() - 2)))
            return ipv6_key(*groups);
        return std::nullopt;
    }
    if (is_dotted_quad(host))
        return host.toString();
    if (is_dns_name(host))
        return host.toString().toLower();
    return std::nullopt;
}

} // namespace

std::optional<QString> printer_address_key(const QString &text)
{
    QStringView host = text;
    QStringView port;
    // In a bracketed host the search starts at the "]", past the address's own colons, and the
    // colon must follow directly: in "[::1]:8080" the bracket is at 4 and the colon at 5.
    const qsizetype close = host.startsWith(u'[') ? host.indexOf(u']') : -1;
    if (const qsizetype colon = host.indexOf(u':', close < 0 ? 0 : close);
        colon >= 0 && (close < 0 || colon == close + 1)) {
        port = host.sliced(colon + 1);
        host = host.first(colon);
        // "host:" fails here, so an empty port further down means that none was written.
        if (!is_port(port))
            return std::nullopt;
    }
    const std::optional<QString> key = host_key(host);
    if (!key)
        return std::nullopt;
    // The number drops leading zeros: "MFP-3F:080" and "mfp-3f" both become "mfp-3f:80".
    return *key + u':' + QString::number(port.isEmpty() ? 80 : port.toInt());
}

bool is_printer_address(const QString &text)
{
    return printer_address_key(text).has_value();
}

} // namespace tavelin
