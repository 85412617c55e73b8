#pragma once

namespace tavelin {

// What tavelin-cli's exit status says. Over several printers the first that applies of
// 2, 130, 1, 4, 3 and 0.
enum CliExitStatus {
    exit_success = 0, // every printer registered every item
    exit_failure = 1, // a printer's run failed
    exit_input_problem = 2, // nothing was started
    exit_timeout = 3, // a printer's run timed out, and none failed otherwise
    exit_sign_in_problem = 4, // a printer refused the sign-in, and none failed otherwise
    exit_stopped = 130, // the operator stopped with Ctrl+C, as a shell reports a process it interrupted
    exit_output_closed = 141, // the reader of standard output went away; the run stopped as on Ctrl+C
    exit_signal_base = 128, // + SIGTERM or SIGHUP: ended at once
};

} // namespace tavelin
