#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include <QByteArray>

#include "cdp/deadline.h"

namespace tavelin::cdp {

// Hands whole protocol messages from a reader thread to the caller's thread. Waits are timed
// condition waits, never spins.
class MessageQueue final
{
public:
    enum class Pop { Message, Closed, Timeout };

    void push(QByteArray message);
    // No more messages will come; the ones already queued are still delivered.
    void close();
    Pop wait_pop(QByteArray &message, const Deadline &deadline);

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<QByteArray> m_messages;
    bool m_closed = false;
};

} // namespace tavelin::cdp
