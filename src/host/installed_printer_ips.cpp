#include "host/installed_printer_ips.h"

#include <exception>
#include <set>

#include <QRegularExpression>
#include <QStringDecoder>

#include "host/process_runner.h"
#include "host/qprocess_runner.h"

namespace tavelin {

namespace {

const QStringList &powershell_arguments()
{
    static const QStringList arguments {
        QStringLiteral("-NoProfile"),
        QStringLiteral("-ExecutionPolicy"),
        QStringLiteral("Bypass"),
        QStringLiteral("-Command"),
        QStringLiteral("Get-PrinterPort | Where-Object { $_.PrinterHostAddress -match '^(\\d{1,3}\\.){3}\\d{1,3}$' } "
                       "| Select-Object -ExpandProperty PrinterHostAddress"),
    };
    return arguments;
}

// Undecodable bytes are dropped rather than replaced, so they cannot turn a line into a non-address.
QString decode_dropping_invalid(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInvalidToNull);
    QString text = decoder.decode(bytes);
    text.remove(QChar(u'\0'));
    return text;
}

} // namespace

QStringList get_installed_printer_ips(ProcessRunner &runner)
{
    std::set<QString> addresses; // QString's ordering compares UTF-16 code units, no locale
    try {
        const ProcessResult result = runner.run(QStringLiteral("powershell"), powershell_arguments());
        if (!result.succeeded())
            return {};
        static const QRegularExpression address_form(QStringLiteral("^(\\d{1,3}\\.){3}\\d{1,3}$"));
        const QStringList lines
            = decode_dropping_invalid(result.output).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        for (const QString &line : lines) {
            const QString candidate = line.trimmed();
            if (address_form.match(candidate).hasMatch())
                addresses.insert(candidate);
        }
    } catch (const std::exception &) {
        // Whatever was collected before the problem is still worth offering.
    }
    return QStringList(addresses.begin(), addresses.end());
}

QStringList get_installed_printer_ips()
{
    QProcessRunner runner;
    return get_installed_printer_ips(runner);
}

} // namespace tavelin
