#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "cli/fleet_output.h"
#include "console/progress_log.h"
#include "console/run_command.h"

namespace tavelin {

struct PrinterRun
{
    QString address;
    std::optional<RunOutcome> outcome; // none: the printer's run was never started
};

// One whole run on one printer, its lines written to `log`: its own browser, sign-in and sign-out.
using PrinterRunner = std::function<RunOutcome(const QString &address, ProgressLog &log)>;

// What each printer's run does, for the summary's words.
enum class PrinterTask { Register, Check };

// Runs every printer, up to `jobs` at a time (one after another for 1), in the given order of
// starts, whatever became of the others. With more than one printer each run is announced by a
// banner line and the end logs one line per printer, in the given order; with more than one at a
// time every line of a run carries its printer. The text of each run that did not succeed goes to
// the output's error stream as it ends. Returns the runs in the given order.
std::vector<PrinterRun> run_printers(
    const QStringList &addresses, int jobs, PrinterTask task, const PrinterRunner &run, FleetOutput &output);

// 1 when a run failed otherwise than at sign-in; else 4 when one failed at sign-in (the console
// still showed itself signed out), however it failed; else 3 when one timed out; else 0.
int printer_runs_exit_status(const std::vector<PrinterRun> &runs);

} // namespace tavelin
