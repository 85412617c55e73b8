#pragma once

#include <stdexcept>

#include <QString>

namespace tavelin {

// A failure of the program's own, carrying one fixed Korean message for the operator.
class ConsoleFailure : public std::runtime_error
{
public:
    explicit ConsoleFailure(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tavelin
