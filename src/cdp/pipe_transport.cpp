#include "cdp/pipe_transport.h"

#include <new>
#include <vector>

namespace tavelin::cdp {

namespace {

QString size_text(qulonglong bytes)
{
    constexpr qulonglong megabyte = 1024 * 1024;
    if (bytes >= megabyte && bytes % megabyte == 0)
        return QStringLiteral("%1 MB").arg(bytes / megabyte);
    return QStringLiteral("%1바이트").arg(bytes);
}

} // namespace

PipeTransport::PipeTransport(std::unique_ptr<BrowserProcess> process, TransportLimits limits)
    : m_process(std::move(process))
    , m_limits(limits)
    , m_queue(limits.queued_bytes)
{
    // The threads start in the body, when the queue and the ring they use are already constructed.
    m_reply_reader = std::thread([this] { read_replies(); });
    m_stderr_reader = std::thread([this] { read_stderr(); });
}

PipeTransport::~PipeTransport()
{
    shut_down();
}

// No exception may leave a reader thread: an allocation failure ends the connection instead.
void PipeTransport::read_replies() noexcept
{
    try {
        FrameSplitter splitter(m_limits.message_bytes);
        std::vector<char> buffer(256 * 1024);
        for (;;) {
            const long got = m_process->read_replies(buffer.data(), buffer.size());
            // End of file and a read error are treated alike: both leave the loop for the ordinary
            // close() below.
            if (got <= 0)
                break;
            if (!splitter.feed(buffer.data(), got, [this](QByteArray message) { m_queue.push(std::move(message)); })) {
                m_queue.fail(MessageQueue::Failure::oversized_message);
                return;
            }
            // A push can make the queue fail, for example by overflow. Returning here skips
            // close(), as the failure has already been recorded.
            if (m_queue.failure() != MessageQueue::Failure::none)
                return;
        }
    } catch (...) {
        m_queue.fail(MessageQueue::Failure::out_of_memory);
        return;
    }
    m_queue.close();
}

void PipeTransport::read_stderr() noexcept
{
    try {
        std::vector<char> buffer(16 * 1024);
        for (;;) {
            const long got = m_process->read_stderr(buffer.data(), buffer.size());
            if (got <= 0)
                break;
            m_stderr.append(buffer.data(), static_cast<std::size_t>(got));
        }
    } catch (...) {
        // The failure text loses the browser's last lines; the run goes on.
    }
    m_stderr.mark_eof();
}

void PipeTransport::shut_down()
{
    // Has to come before the joins: the readers may be blocked in a read that ends only when the
    // browser's pipe ends close. A joined thread is no longer joinable, so the destructor can
    // follow an explicit call.
    m_process->kill_tree();
    if (m_reply_reader.joinable())
        m_reply_reader.join();
    if (m_stderr_reader.joinable())
        m_stderr_reader.join();
}

Transport::Send PipeTransport::send(const QByteArray &message, const Deadline &deadline)
{
    if (m_write_broken)
        return Send::gone;
    QByteArray framed = message;
    framed.append('\0');
    switch (m_process->write_all(framed.constData(), static_cast<std::size_t>(framed.size()), deadline.at())) {
    case WriteResult::written:
        return Send::sent;
    case WriteResult::pipe_gone:
        return Send::gone;
    case WriteResult::timed_out:
        return Send::timed_out;
    case WriteResult::timed_out_midway:
        break;
    }
    // Part of a message is already in the pipe, and the browser would take the next one as its
    // continuation. From here on send() reports gone and receive() reports Closed, even if
    // messages are still queued. A plain timed_out leaves the flag alone, so a later send may try
    // again.
    m_write_broken = true;
    return Send::timed_out;
}

MessageQueue::Pop PipeTransport::receive(QByteArray &message, const Deadline &deadline)
{
    if (m_write_broken)
        return MessageQueue::Pop::Closed;
    return m_queue.wait_pop(message, deadline);
}

QString PipeTransport::broken_reason() const
{
    if (m_write_broken)
        return QStringLiteral("브라우저가 명령을 더 읽지 않아 연결을 닫았습니다.");
    switch (m_queue.failure()) {
    case MessageQueue::Failure::none:
        break;
    case MessageQueue::Failure::overflow:
        return QStringLiteral("브라우저가 읽히지 않은 채 %1 넘게 보내 연결을 닫았습니다.")
            .arg(size_text(m_limits.queued_bytes));
    case MessageQueue::Failure::oversized_message:
        return QStringLiteral("브라우저가 %1보다 큰 메시지를 보내 연결을 닫았습니다.")
            .arg(size_text(static_cast<qulonglong>(m_limits.message_bytes)));
    case MessageQueue::Failure::out_of_memory:
        return QStringLiteral("브라우저가 메모리에 담을 수 없을 만큼 읽히지 않은 채 보내 연결을 닫았습니다.");
    }
    return {};
}

} // namespace tavelin::cdp
