#pragma once

#include <QString>

namespace tavelin {

// The usage lines that begin the help, also printed when tavelin-cli is given no arguments.
QString cli_usage_text();
// What `tavelin-cli --help` prints.
QString cli_help_text();

} // namespace tavelin
