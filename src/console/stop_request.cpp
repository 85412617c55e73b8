/*
 * Keeps the stop state in atomics and changes it by exchanges, so that two threads asking at once
 * cannot both get the same announcement.
 */
#include "stop_request.h"

namespace tavelin {

bool StopRequest::request() noexcept
{
    int expected = Open;
    return m_state.compare_exchange_strong(expected, Requested);
}

bool StopRequest::requested() const noexcept
{
    return m_state.load() != Open;
}

void StopRequest::abandon(const QString *announcement) noexcept
{
    if (announcement) {
        // Stored before the abandoned flag, so whoever sees the flag can already find the line.
        m_abandon_line.store(announcement);
        // Going from Open straight to Announced leaves take_announcement nothing to give, so the
        // stop request's own line is not logged.
        int expected = Open;
        m_state.compare_exchange_strong(expected, Announced);
    }
    m_abandoned.store(true);
    request();
}

bool StopRequest::abandoned() const noexcept
{
    return m_abandoned.load();
}

bool StopRequest::take_announcement() noexcept
{
    int expected = Requested;
    return m_state.compare_exchange_strong(expected, Announced);
}

const QString *StopRequest::take_abandon_announcement() noexcept
{
    return m_abandon_line.exchange(nullptr);
}

void StopRequest::reset() noexcept
{
    m_abandon_line.store(nullptr);
    m_state.store(Open);
    m_abandoned.store(false);
}

} // namespace tavelin
