#pragma once

#include <QByteArray>
#include <QString>

#include "cdp/deadline.h"
#include "cdp/message_queue.h"

namespace tavelin::cdp {

// Moves whole JSON messages to and from the browser. The pipe transport is the real one; tests
// script a fake.
class Transport
{
public:
    enum class Send { sent, gone, timed_out };

    virtual ~Transport() = default;
    // Sends one message (without its NUL terminator), waiting for the browser to take it until the
    // deadline. After a time-out that left half a message on the wire, broken_reason() says so.
    virtual Send send(const QByteArray &message, const Deadline &deadline) = 0;
    virtual MessageQueue::Pop receive(QByteArray &message, const Deadline &deadline) = 0;
    // Why the transport stopped working while the browser still had its end open; empty otherwise.
    virtual QString broken_reason() const { return {}; }
};

} // namespace tavelin::cdp
