#pragma once

#include <memory>
#include <thread>

#include "cdp/browser_process.h"
#include "cdp/message_queue.h"
#include "cdp/stderr_ring.h"
#include "cdp/transport.h"

namespace tavelin::cdp {

// The browser's debugging pipe: one reader thread splits replies and events into the queue, one
// drains standard error into a ring buffer. Only bytes move on those threads.
class PipeTransport final : public Transport
{
public:
    explicit PipeTransport(std::unique_ptr<BrowserProcess> process);
    ~PipeTransport() override; // ends the process tree and joins the readers

    bool send(const QByteArray &message) override;
    MessageQueue::Pop receive(QByteArray &message, const Deadline &deadline) override;

    BrowserProcess &process() { return *m_process; }
    StderrRing &stderr_ring() { return m_stderr; }
    // Ends the tree (if still running) and joins both readers.
    void shut_down();

private:
    std::unique_ptr<BrowserProcess> m_process;
    MessageQueue m_queue;
    StderrRing m_stderr;
    std::thread m_reply_reader;
    std::thread m_stderr_reader;
};

} // namespace tavelin::cdp
