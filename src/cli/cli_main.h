#pragma once

#include <QStringList>

#include "console/run_command.h"

namespace tavelin {

// What tavelin-cli runs on each printer: a registration, or the sign-in check of --check.
struct CliRuns
{
    RegisterFunction register_items;
    CheckFunction check;
};

// tavelin-cli from its arguments (without the program's name) to its exit status: the options,
// the printer addresses, the items file, the report's place and the password are checked before
// anything starts, then each printer gets its own run.
int cli_main(const QStringList &arguments, const CliRuns &runs);

} // namespace tavelin
