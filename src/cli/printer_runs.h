#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "cli/fleet_output.h"
#include "console/progress_log.h"
#include "console/run_command.h"
#include "console/stop_request.h"

namespace tavelin {

struct PrinterRun
{
    QString address;
    std::optional<RunOutcome> outcome; // none: a stop came before the printer's run started
    // Rows of the items file not run on this printer: an earlier report has them registered there.
    std::vector<std::size_t> skipped = {};
};

// One whole run on one printer, its lines written to `log`: its own browser, sign-in and sign-out.
using PrinterRunner = std::function<RunOutcome(const QString &address, ProgressLog &log)>;

// What each printer's run does, for the summary's words and the report's lines.
enum class PrinterTask { Register, Check };

// Runs every printer, up to `jobs` at a time (one after another for 1), in the given order of
// starts, whatever became of the others. With more than one printer each run is announced by a
// banner line; with more than one at a time every line of a run carries its printer. The text of
// each run that failed goes to the output's error stream as it ends. Once `stop` is requested no
// further printer is started (the running ones hear it through their own runs). Returns the runs
// in the given order.
std::vector<PrinterRun> run_printers(const QStringList &addresses, int jobs, const PrinterRunner &run,
    FleetOutput &output, const StopRequest *stop = nullptr);

// With more than one printer, the summary: a header, then one line per printer in the given order
// (those a stop kept from starting as not started), with the rows skipped as registered before.
void log_printer_summary(const std::vector<PrinterRun> &runs, PrinterTask task, ProgressLog &log);

// 130 when the operator stopped (a run stopped or a printer not started); else 1 when a run failed
// otherwise than at sign-in; else 4 when one failed at sign-in (the console still showed itself
// signed out), however it failed; else 3 when one timed out; else 0.
int printer_runs_exit_status(const std::vector<PrinterRun> &runs);

} // namespace tavelin
