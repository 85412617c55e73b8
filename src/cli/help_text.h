#pragma once

#include <QString>

namespace tavelin {

// What `tavelin-cli --help` prints.
QString cli_help_text();

} // namespace tavelin
