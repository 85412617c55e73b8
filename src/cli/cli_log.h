#pragma once

#include "console/progress_log.h"
#include "console/stop_request.h"

namespace tavelin {

// tavelin-cli's progress log: every line to standard output. When a line cannot be written (the
// reader of a pipe has gone), the run is asked to stop as the operator's stop does, after the item in
// progress and signed out, and nothing more is written: no one is left to read it.
class CliLog final : public ProgressLog
{
public:
    explicit CliLog(StopRequest &stop);

    void log(const QString &msg) override;

    bool output_lost() const { return m_lost; }
    bool pipe_closed() const { return m_pipe_closed; }

private:
    StopRequest &m_stop;
    bool m_lost = false;
    bool m_pipe_closed = false;
};

} // namespace tavelin
