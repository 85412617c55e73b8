/*
 * Leads interrupts to the living InterruptStop's StopRequest through one atomic pointer, since the
 * callback is a plain function without an object.
 */
#include "cli/interrupt_stop.h"

#include <atomic>

namespace tavelin {

namespace {

std::atomic<StopRequest *> stop_target { nullptr };

void on_interrupt(int count) noexcept
{
    StopRequest *stop = stop_target.load();
    if (!stop)
        return;
    if (count == 1)
        stop->request();
    else
        stop->abandon();
}

} // namespace

InterruptStop::InterruptStop(StopRequest &stop)
    : m_handler(on_interrupt)
{
    stop_target.store(&stop);
}

InterruptStop::~InterruptStop()
{
    // Runs before m_handler is destroyed; an interrupt arriving in between finds null.
    stop_target.store(nullptr);
}

} // namespace tavelin
