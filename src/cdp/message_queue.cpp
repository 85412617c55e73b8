#include "cdp/message_queue.h"

namespace tavelin::cdp {

namespace {

// What a queued message costs beyond its bytes (array header, deque slot), so that a flood of tiny
// messages is bounded too.
constexpr std::size_t per_message_cost = 64;

std::size_t cost_of(const QByteArray &message)
{
    return static_cast<std::size_t>(message.size()) + per_message_cost;
}

} // namespace

bool MessageQueue::push(QByteArray message)
{
    const std::size_t size = cost_of(message);
    {
        std::lock_guard lock(m_mutex);
        if (m_failure != Failure::none)
            return false;
        if (size <= m_byte_limit - m_bytes) { // m_bytes never exceeds the limit
            m_bytes += size;
            m_messages.push_back(std::move(message));
            m_ready.notify_one();
            return true;
        }
    }
    fail(Failure::overflow);
    return false;
}

void MessageQueue::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_ready.notify_all();
}

void MessageQueue::fail(Failure failure) noexcept
{
    {
        std::lock_guard lock(m_mutex);
        if (m_failure == Failure::none)
            m_failure = failure;
        m_closed = true;
        m_messages.clear(); // frees without allocating, unlike a swap with a fresh deque
        m_bytes = 0;
    }
    m_ready.notify_all();
}

MessageQueue::Failure MessageQueue::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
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
        m_bytes -= cost_of(message);
        return Pop::Message;
    }
    return Pop::Closed;
}

} // namespace tavelin::cdp
