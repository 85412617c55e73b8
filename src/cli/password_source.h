#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QByteArray>
#include <QString>

#include "cli/stdin_line.h"

namespace tavelin {

// Where the administrator password may come from; never the command line, where other users of
// the machine could read it in the process list.
struct PasswordSources
{
    bool password_stdin = false; // --password-stdin
    std::optional<QByteArray> variable; // TAVELIN_ADMIN_PASSWORD's bytes, when set (empty is a password too)
    bool stdin_is_terminal = false;
    std::function<StdinLine()> read_stdin_line;
    std::function<std::optional<std::string>()> prompt; // the no-echo terminal prompt
};

struct AdminPassword
{
    std::optional<QString> password;
    QString problem; // when there is no password
};

// --password-stdin first (asked without echo when standard input is a terminal), else the variable,
// else the prompt on a terminal; else no password.
AdminPassword choose_admin_password(const PasswordSources &sources);

// TAVELIN_ADMIN_PASSWORD, removed from this process's environment so that no child inherits it and
// overwritten where the process's start-up environment held it.
std::optional<QByteArray> take_password_variable();

} // namespace tavelin
