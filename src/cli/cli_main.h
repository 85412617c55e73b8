#pragma once

#include <QStringList>

#include "console/run_command.h"

namespace tavelin {

// tavelin-cli from its arguments (without the program's name) to its exit status: the options,
// the printer addresses, the items file, the report's place and the password are checked before
// anything starts, then each printer gets its own run: a registration, or the sign-in check of --check.
int cli_main(const QStringList &arguments, const RunFunctions &runs);

} // namespace tavelin
