#pragma once

#include <QString>

namespace tavelin {

// What signing in to one printer's console takes: its printer address (a host, or host:port) and the
// administrator's ID and password.
struct SignIn
{
    QString printer_address;
    QString admin_id;
    QString admin_password;

    bool operator==(const SignIn &) const = default;
};

} // namespace tavelin
