#pragma once

#include <functional>
#include <mutex>

#include <QString>

#include "console/progress_log.h"

namespace tavelin {

// Where the runs of several printers at once write: one line at a time, whole, from any thread.
class FleetOutput final
{
public:
    FleetOutput(ProgressLog &log, std::function<void(const QString &)> error);

    // One log line: the time, then `prefix` and the message.
    void log(const QString &prefix, const QString &msg);
    // One message for standard error.
    void error(const QString &message);

private:
    std::mutex m_mutex;
    ProgressLog &m_log;
    std::function<void(const QString &)> m_error;
};

} // namespace tavelin
