#pragma once

#include "console/progress_log.h"

namespace tavelin {

// The progress log of the command line: every line goes to standard output only.
class StdoutLog final : public ProgressLog
{
public:
    void log(const QString &msg) override;
};

} // namespace tavelin
