#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>

#include <QByteArray>

#include "cdp/deadline.h"

namespace tavelin::cdp {

// Hands whole protocol messages from a reader thread to the caller's thread. Waits are timed
// condition waits, never spins. The bytes held are bounded: a browser that floods us ends the
// queue instead of our memory.
class MessageQueue final
{
public:
    enum class Pop { Message, Closed, Timeout };
    enum class Failure { none, overflow, oversized_message, out_of_memory };

    explicit MessageQueue(std::size_t byte_limit = std::numeric_limits<std::size_t>::max())
        : m_byte_limit(byte_limit)
    { }

    // Past the byte limit the queue fails with Failure::overflow. False once the queue has failed.
    bool push(QByteArray message);
    // No more messages will come; the ones already queued are still delivered.
    void close();
    // Ends the queue at once: what it holds is dropped and every wait sees Closed. Allocates nothing.
    void fail(Failure failure) noexcept;
    Failure failure() const;
    Pop wait_pop(QByteArray &message, const Deadline &deadline);

private:
    const std::size_t m_byte_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<QByteArray> m_messages;
    std::size_t m_bytes = 0;
    bool m_closed = false;
    Failure m_failure = Failure::none;
};

} // namespace tavelin::cdp
