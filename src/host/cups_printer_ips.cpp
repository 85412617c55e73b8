#include "host/cups_printer_ips.h"

#include <exception>

#include <QRegularExpression>

#include "host/printer_ip_set.h"
#include "host/process_runner.h"

namespace tavelin {

namespace {

// lpstat prints "device for NAME: URI" in English and a translated lead-in in other locales; the URI
// is the line's last word either way, since a URI holds no blank.
QString device_uri_of_line(const QString &line)
{
    const QString trimmed = line.trimmed();
    const QString last_word = trimmed.mid(trimmed.lastIndexOf(QRegularExpression(QStringLiteral("\\s"))) + 1);
    return last_word.contains(QStringLiteral("://")) ? last_word : QString();
}

} // namespace

QString device_uri_host(const QString &uri)
{
    const qsizetype scheme_end = uri.indexOf(QStringLiteral("://"));
    if (scheme_end <= 0)
        return {};
    QString authority = uri.mid(scheme_end + 3);
    const qsizetype authority_end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (authority_end >= 0)
        authority.truncate(authority_end);
    authority.remove(0, authority.lastIndexOf(u'@') + 1);
    if (authority.startsWith(u'['))
        return {};
    const qsizetype port_start = authority.indexOf(u':');
    if (port_start >= 0)
        authority.truncate(port_start);
    return authority;
}

QStringList cups_printer_ips(ProcessRunner &runner)
{
    PrinterIpSet addresses;
    try {
        const ProcessResult result = runner.run(QStringLiteral("lpstat"), { QStringLiteral("-v") });
        if (!result.succeeded())
            return {};
        for (const QString &line : PrinterIpSet::output_lines(result.output))
            addresses.add_if_address(device_uri_host(device_uri_of_line(line)));
    } catch (const std::exception &) {
        // Whatever was collected before the problem is still worth offering.
    }
    return addresses.sorted();
}

} // namespace tavelin
