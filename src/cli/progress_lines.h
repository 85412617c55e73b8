#pragma once

#include "console/progress_log.h"
#include "console/run_observer.h"

namespace tavelin {

// Logs "진행: {k}/{n}" after each item of a run: plain lines that logs and pipes keep readable.
class ProgressLines final : public RunObserver
{
public:
    explicit ProgressLines(ProgressLog &log);
    void items_finished(std::size_t finished, std::size_t total) override;

private:
    ProgressLog &m_log;
};

} // namespace tavelin
