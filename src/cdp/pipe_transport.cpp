#include "cdp/pipe_transport.h"

#include <vector>

#include "cdp/frame_splitter.h"

namespace tavelin::cdp {

PipeTransport::PipeTransport(std::unique_ptr<BrowserProcess> process)
    : m_process(std::move(process))
{
    m_reply_reader = std::thread([this] {
        FrameSplitter splitter;
        std::vector<char> buffer(256 * 1024);
        for (;;) {
            const long got = m_process->read_replies(buffer.data(), buffer.size());
            if (got <= 0)
                break;
            if (!splitter.feed(buffer.data(), got, [this](QByteArray message) { m_queue.push(std::move(message)); }))
                break;
        }
        m_queue.close();
    });
    m_stderr_reader = std::thread([this] {
        std::vector<char> buffer(16 * 1024);
        for (;;) {
            const long got = m_process->read_stderr(buffer.data(), buffer.size());
            if (got <= 0)
                break;
            m_stderr.append(buffer.data(), static_cast<std::size_t>(got));
        }
        m_stderr.mark_eof();
    });
}

PipeTransport::~PipeTransport()
{
    shut_down();
}

void PipeTransport::shut_down()
{
    m_process->kill_tree();
    if (m_reply_reader.joinable())
        m_reply_reader.join();
    if (m_stderr_reader.joinable())
        m_stderr_reader.join();
}

bool PipeTransport::send(const QByteArray &message)
{
    QByteArray framed = message;
    framed.append('\0');
    return m_process->write_all(framed.constData(), static_cast<std::size_t>(framed.size()));
}

MessageQueue::Pop PipeTransport::receive(QByteArray &message, const Deadline &deadline)
{
    return m_queue.wait_pop(message, deadline);
}

} // namespace tavelin::cdp
