#pragma once

#include <QByteArray>

#include "cdp/deadline.h"
#include "cdp/message_queue.h"

namespace tavelin::cdp {

// Moves whole JSON messages to and from the browser. The pipe transport is the real one; tests
// script a fake.
class Transport
{
public:
    virtual ~Transport() = default;
    // Sends one message (without its NUL terminator). False once the browser end is gone.
    virtual bool send(const QByteArray &message) = 0;
    virtual MessageQueue::Pop receive(QByteArray &message, const Deadline &deadline) = 0;
};

} // namespace tavelin::cdp
