#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "console/progress_log.h"
#include "console/run_command.h"
#include "console/stop_request.h"

namespace tavelin {

struct PrinterRun
{
    QString address;
    RunOutcome outcome;
    bool started = true; // false: a stop came first; the outcome is then an empty Stopped one
};

// One whole run on one printer: its own browser, sign-in and sign-out.
using PrinterRunner = std::function<RunOutcome(const QString &address)>;

// Runs every printer in turn, in the given order, whatever became of the ones before. With more
// than one printer each run is announced by a banner line and the end logs one line per printer.
// `report_failure` receives the text of each run that did not succeed, as it ends. Once `stop` is
// requested no further printer is started; the summary lists those as not started.
std::vector<PrinterRun> run_printers(const QStringList &addresses, const PrinterRunner &run, ProgressLog &log,
    const std::function<void(const QString &)> &report_failure, const StopRequest *stop = nullptr);

// 130 when the operator stopped (a run stopped or a printer not started); else 0 when every run
// succeeded; else 3 when the only failures were time-outs; else 1.
int printer_runs_exit_status(const std::vector<PrinterRun> &runs);

} // namespace tavelin
