#include "environment_value.h"

#include <cstring>

#include <QString>
#include <QtGlobal>

#ifndef Q_OS_WIN
extern char **environ;
#endif

namespace tavelin {

namespace {

#ifndef Q_OS_WIN
void overwrite_in_place(const char *name)
{
    const std::size_t length = std::strlen(name);
    for (char **variable = environ; variable && *variable; ++variable) {
        if (std::strncmp(*variable, name, length) == 0 && (*variable)[length] == '=') {
            char *value = *variable + length + 1;
            std::memset(value, 0, std::strlen(value));
        }
    }
}
#endif

} // namespace

std::optional<QByteArray> take_environment_value(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
#ifdef Q_OS_WIN
    // Windows keeps the environment as UTF-16 and gives every reader a copy of its own.
    const QByteArray value = qEnvironmentVariable(name).toUtf8();
#else
    const QByteArray value = qgetenv(name);
    overwrite_in_place(name);
#endif
    qunsetenv(name);
    return value;
}

} // namespace tavelin
