/*
 * Normalises ports character by character. The signed form strips one sign and leaves the checking
 * of the rest to the unsigned form; the field text sends both kinds of port through the signed
 * form, while the display text converts nothing. A refused text travels up as an empty optional.
 */
#include "items/port_text.h"

#include <QChar>

namespace tavelin {

std::optional<QString> unsigned_decimal_text(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    QString digits;
    digits.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code_point = text[i].unicode();
        // Digits outside the basic plane (e.g. mathematical digits) come as surrogate pairs.
        if (QChar::isHighSurrogate(code_point) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code_point = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (QChar::category(code_point) != QChar::Number_DecimalDigit)
            return std::nullopt;
        const int value = QChar::digitValue(code_point);
        if (value < 0 || value > 9)
            return std::nullopt;
        // Zeros are dropped only while nothing has been kept: "0070" gives "70".
        if (digits.isEmpty() && value == 0)
            continue;
        digits.append(QLatin1Char(static_cast<char>('0' + value)));
    }
    // Empty text has already returned, so no digits here means the text was all zeros.
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    return digits;
}

std::optional<QString> signed_decimal_text(QStringView text)
{
    bool negative = false;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        // Only one sign comes off, so "+-5" and a lone "-" are refused by the unsigned form.
        text = text.mid(1);
    }
    std::optional<QString> digits = unsigned_decimal_text(text);
    if (!digits)
        return std::nullopt;
    if (negative && *digits != QStringLiteral("0"))
        digits->prepend(QLatin1Char('-'));
    return digits;
}

QString port_display_text(const PortValue &port)
{
    if (const auto *number = std::get_if<PortNumber>(&port))
        return number->decimal;
    return std::get<QString>(port);
}

std::optional<QString> port_field_text(const PortValue &port)
{
    if (const auto *number = std::get_if<PortNumber>(&port))
        return signed_decimal_text(number->decimal);
    return signed_decimal_text(std::get<QString>(port));
}

} // namespace tavelin
