#pragma once

#include <variant>

#include <QString>

namespace tavelin {

// The port as collected from its field: a normalised decimal number (ASCII digits, no leading
// zeros, any length) when the trimmed text is made only of decimal digits, otherwise that text.
struct PortNumber
{
    QString decimal;
    bool operator==(const PortNumber &) const = default;
};
using PortValue = std::variant<PortNumber, QString>;

// One FTP folder destination to register.
struct RegistrationItem
{
    QString name;
    QString host;
    PortValue port;
    QString user;
    QString pw;
    QString pw_confirm;

    bool operator==(const RegistrationItem &) const = default;
};

} // namespace tavelin
