#pragma once

#include <optional>

#include <QString>

#include "console/console_failure.h"

namespace tavelin {

// The console went on showing itself signed out after the sign-in was submitted: a wrong ID or
// password, not a slow page. `console_alert` is what the console said in an alert meanwhile, as the
// log shows page text.
class SignInRefused final : public ConsoleFailure
{
public:
    SignInRefused(const QString &message, std::optional<QString> console_alert)
        : ConsoleFailure(message)
        , m_console_alert(std::move(console_alert))
    { }
    const std::optional<QString> &console_alert() const { return m_console_alert; }

private:
    std::optional<QString> m_console_alert;
};

} // namespace tavelin
