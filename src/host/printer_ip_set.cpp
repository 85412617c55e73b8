#include "host/printer_ip_set.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace tavelin {

bool PrinterIpSet::is_dotted_quad(const QString &text)
{
    static const QRegularExpression address_form(QStringLiteral("^(\\d{1,3}\\.){3}\\d{1,3}$"));
    return address_form.match(text).hasMatch();
}

QStringList PrinterIpSet::output_lines(const QByteArray &output)
{
    // Invalid bytes become null characters here, so the removal below drops them together with
    // null bytes of the output itself.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInvalidToNull);
    QString text = decoder.decode(output);
    text.remove(QChar(u'\0'));
    // CRLF stands first in the pattern; otherwise its CR and LF would split separately and leave
    // an empty line between.
    static const QRegularExpression line_break(QStringLiteral("\r\n|\r|\n"));
    return text.split(line_break);
}

void PrinterIpSet::add_if_address(const QString &candidate)
{
    if (is_dotted_quad(candidate))
        m_addresses.insert(candidate);
}

} // namespace tavelin
