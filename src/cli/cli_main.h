#pragma once

#include <QStringList>

#include "console/run_command.h"

namespace tavelin {

// tavelin-cli from its arguments (without the program's name) to its exit status: the options,
// the printer addresses, the items file and the password are checked before anything starts, then
// each printer gets its own run of `register_items`.
int cli_main(const QStringList &arguments, const RegisterFunction &register_items);

} // namespace tavelin
