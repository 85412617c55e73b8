#pragma once

#include <cstddef>
#include <memory>
#include <thread>

#include "cdp/browser_process.h"
#include "cdp/frame_splitter.h"
#include "cdp/message_queue.h"
#include "cdp/stderr_ring.h"
#include "cdp/transport.h"

namespace tavelin::cdp {

struct TransportLimits
{
    std::size_t queued_bytes = std::size_t(256) << 20; // received but not yet taken by the caller
    qsizetype message_bytes = FrameSplitter::max_message_size;
};

// The browser's debugging pipe: one reader thread splits replies and events into the queue, one
// drains standard error into a ring buffer. Only bytes move on those threads.
class PipeTransport final : public Transport
{
public:
    explicit PipeTransport(std::unique_ptr<BrowserProcess> process, TransportLimits limits = {});
    ~PipeTransport() override; // ends the process tree and joins the readers

    Send send(const QByteArray &message, const Deadline &deadline) override;
    MessageQueue::Pop receive(QByteArray &message, const Deadline &deadline) override;
    QString broken_reason() const override;

    BrowserProcess &process() { return *m_process; }
    StderrRing &stderr_ring() { return m_stderr; }
    // Ends the tree (if still running) and joins both readers.
    void shut_down();

private:
    void read_replies() noexcept;
    void read_stderr() noexcept;

    std::unique_ptr<BrowserProcess> m_process;
    const TransportLimits m_limits;
    MessageQueue m_queue;
    StderrRing m_stderr;
    bool m_write_broken = false;
    std::thread m_reply_reader;
    std::thread m_stderr_reader;
};

} // namespace tavelin::cdp
