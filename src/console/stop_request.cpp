/*
 * Moves one atomic state from Open to Requested to Announced by compare-and-exchange, so that of
 * several concurrent callers just one is told true for each step.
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
    // Announced counts as well: taking the announcement does not withdraw the request.
    return m_state.load() != Open;
}

void StopRequest::abandon() noexcept
{
    // Set before the request, so that a thread that sees the request made here also finds
    // abandoned() true.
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

void StopRequest::reset() noexcept
{
    m_state.store(Open);
    m_abandoned.store(false);
}

} // namespace tavelin
