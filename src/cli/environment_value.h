#pragma once

#include <optional>

#include <QByteArray>

namespace tavelin {

// The variable's value as this process was started with it, then gone from its environment: the
// bytes are overwritten where they lie, in the block the process started with (which stays readable
// in /proc/PID/environ for its whole life and is not cleared by unsetting), and the variable unset so
// that no child inherits it.
std::optional<QByteArray> take_environment_value(const char *name);

} // namespace tavelin
