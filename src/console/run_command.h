#pragma once

#include "console/progress_log.h"
#include "console/registration_request.h"
#include "console/run_control.h"
#include "console/run_outcome.h"
#include "console/run_preparation.h"

namespace tavelin {

// The run command shared by the window and the command line: a run with an input problem ends as
// that problem (nothing logged); otherwise it writes the header lines, runs, writes the outcome line
// and the result line, and returns what to show. `control` carries the operator's stop request,
// looked at before each item, and the observer that follows the run as it goes.
RunOutcome run_command(
    const PreparedRun &run, const RegisterFunction &register_items, ProgressLog &log, RunControl control = {});

// The sign-in check of one printer, as the run command runs a registration (prepare_check): header
// lines, the check, and the outcome line.
RunOutcome check_command(
    const PreparedRun &check, const CheckFunction &check_sign_in, ProgressLog &log, RunControl control = {});

} // namespace tavelin
