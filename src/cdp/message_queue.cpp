#include "cdp/message_queue.h"

namespace tavelin::cdp {

void MessageQueue::push(QByteArray message)
{
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(std::move(message));
    }
    m_ready.notify_one();
}

void MessageQueue::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_ready.notify_all();
}

MessageQueue::Pop MessageQueue::wait_pop(QByteArray &message, const Deadline &deadline)
{
    std::unique_lock lock(m_mutex);
    auto ready = [this] { return !m_messages.empty() || m_closed; };
    if (deadline.is_infinite())
        m_ready.wait(lock, ready);
    else if (!m_ready.wait_until(lock, *deadline.at(), ready))
        return Pop::Timeout;
    if (!m_messages.empty()) {
        message = std::move(m_messages.front());
        m_messages.pop_front();
        return Pop::Message;
    }
    return Pop::Closed;
}

} // namespace tavelin::cdp
