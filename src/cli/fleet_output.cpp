#include "fleet_output.h"

namespace tavelin {

FleetOutput::FleetOutput(ProgressLog &log, std::function<void(const QString &)> error)
    : m_log(log)
    , m_error(std::move(error))
{ }

void FleetOutput::log(const QString &prefix, const QString &msg)
{
    // The time is read inside the lock too, so that the lines stay in the order of their times.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_log.log(prefix + msg);
}

void FleetOutput::error(const QString &message)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_error(message);
}

} // namespace tavelin
