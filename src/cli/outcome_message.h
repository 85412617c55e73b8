#pragma once

#include <QString>

#include "console/run_command.h"

namespace tavelin {

// What a run that did not succeed said, on one line and without its result line: the paragraphs
// of its text joined by blanks, line breaks and other control characters made blanks. Empty for
// a success.
QString one_line_message(const RunOutcome &outcome);

} // namespace tavelin
