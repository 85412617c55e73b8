/*
 * Implements cdp::Transport over an in-memory queue, so that a test can play the browser. send()
 * records the command and runs `on_command` on the sender's thread; whatever is pushed, from there
 * or from another thread, is what receive() hands out.
 */
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>

#include "cdp/message_queue.h"
#include "cdp/transport.h"

namespace tavelin::test {

// A browser stand-in: each command sent goes to `on_command`, which may queue replies and events.
class ScriptedTransport final : public cdp::Transport
{
public:
    std::function<void(const QJsonObject &command)> on_command;
    std::vector<QJsonObject> sent;

    Send send(const QByteArray &message, const cdp::Deadline &) override
    {
        // After the end of the pipe a command is neither recorded nor passed to the script.
        if (m_gone)
            return Send::gone;
        const QJsonObject command = QJsonDocument::fromJson(message).object();
        sent.push_back(command);
        if (on_command)
            on_command(command);
        return Send::sent;
    }
    cdp::MessageQueue::Pop receive(QByteArray &message, const cdp::Deadline &deadline) override
    {
        return m_queue.wait_pop(message, deadline);
    }

    // Each push is one whole message, with no NUL after it, because no frame splitter sits on this
    // path.
    void push(const QJsonObject &message) { m_queue.push(QJsonDocument(message).toJson(QJsonDocument::Compact)); }
    void reply(int id, const QJsonObject &result = {})
    {
        push({ { QStringLiteral("id"), id }, { QStringLiteral("result"), result } });
    }
    void event(const QString &method, const QJsonObject &params = {}, const QString &session = {})
    {
        QJsonObject message { { QStringLiteral("method"), method }, { QStringLiteral("params"), params } };
        if (!session.isEmpty())
            message.insert(QStringLiteral("sessionId"), session);
        push(message);
    }
    void end_of_pipe()
    {
        // Set before the queue closes, so that a receiver woken by the close finds its next send
        // refused.
        m_gone = true;
        m_queue.close();
    }

private:
    cdp::MessageQueue m_queue;
    std::atomic<bool> m_gone = false; // set by a test's closer thread
};

} // namespace tavelin::test
