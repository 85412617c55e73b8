#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include <QJsonObject>
#include <QString>

#include "cdp/deadline.h"
#include "cdp/transport.h"

namespace tavelin::cdp {

struct ProtocolEvent
{
    QString session; // empty for browser-level events
    QString method;
    QJsonObject params;
};

struct ProtocolCommand
{
    ProtocolCommand(QString method_name, QJsonObject command_params = {}, QString target_session = {})
        : method(std::move(method_name))
        , params(std::move(command_params))
        , session(std::move(target_session))
    { }

    QString method;
    QJsonObject params;
    QString session; // empty: the batch's session
};

// The synchronous pump over one transport. The caller's thread does every write and all
// processing; events are dispatched strictly in arrival order, also while a call waits.
class Connection final
{
public:
    using Listener = std::function<void(const ProtocolEvent &)>;

    static constexpr int browser_close_id = 1000000000;

    explicit Connection(Transport &transport);

    // Sends and pumps until the reply; the write, too, waits no longer than the deadline. Throws
    // ProtocolError, DeadlineExceeded or OperationFailure (browser or target gone).
    QJsonObject call(const QString &session, const QString &method, const QJsonObject &params = {},
        const Deadline &deadline = Deadline::never());
    // Sends every command back to back, then collects all replies (the first error is raised).
    std::vector<QJsonObject> call_batch(
        const QString &session, const std::vector<ProtocolCommand> &commands, const Deadline &deadline);
    // Fire-and-forget; the reply is dropped. Safe from inside dispatch.
    void send_oneway(const QString &session, const QString &method, const QJsonObject &params = {});
    void send_browser_close();

    // Pumps until predicate() holds (checked after each dispatch). Throws DeadlineExceeded.
    void wait_until(const std::function<bool()> &predicate, const Deadline &deadline);
    // Pumps events for up to `ms`, without failing on the deadline.
    void pump_for(int ms);

    void add_listener(Listener listener) { m_listeners.push_back(std::move(listener)); }
    // Called at least every idle_interval_ms while the pump waits or works through a burst of messages.
    void set_idle_hook(std::function<void()> hook) { m_idle_hook = std::move(hook); }
    static constexpr int idle_interval_ms = 50;
    void set_command_observer(std::function<void(const QString &)> observer)
    {
        m_command_observer = std::move(observer);
    }
    // Calls on that session fail from now on with `message`.
    void fail_session(const QString &session, const QString &message);
    bool session_failed(const QString &session) const { return m_failed_sessions.count(session) > 0; }
    // Throws OperationFailure once the connection or that session is gone.
    void check_session(const QString &session) const;
    bool is_closed() const { return m_closed; }
    // Why the connection broke while the browser still had its end open (a flood, an oversized
    // message, a browser that stopped reading); empty otherwise.
    QString broken_reason() const;

private:
    struct Reply
    {
        QJsonObject result;
        bool is_error = false;
        int error_code = 0;
        QString error_message;
    };

    // Both throw DeadlineExceeded when the browser does not take the message in time.
    int send_command(
        const QString &session, const QString &method, const QJsonObject &params, const Deadline &deadline);
    void send_message(const QJsonObject &message, const Deadline &deadline);
    static Reply error_reply(const QJsonValue &error);
    // One message (or a timeout / close); returns false at the deadline.
    bool pump_once(const Deadline &deadline);
    MessageQueue::Pop receive(QByteArray &raw, const Deadline &deadline);
    void idle_if_due();
    Deadline::Clock::time_point next_idle() const;
    // After our own Browser.close the end of the pipe is expected, not a failure of the browser.
    QString gone_message() const;
    QJsonObject take_reply(int id, const QString &session);

    Transport &m_transport;
    int m_next_id = 1;
    std::set<int> m_awaited;
    std::map<int, Reply> m_replies;
    std::map<int, QString> m_call_sessions;
    std::map<QString, QString> m_failed_sessions;
    std::vector<Listener> m_listeners;
    std::function<void()> m_idle_hook;
    std::function<void(const QString &)> m_command_observer;
    Deadline::Clock::time_point m_last_idle = Deadline::Clock::now();
    bool m_in_idle_hook = false;
    bool m_closed = false;
    bool m_closing = false;
};

} // namespace tavelin::cdp
