#include "cdp/connection.h"

#include <algorithm>
#include <chrono>

#include <QJsonArray>
#include <QJsonDocument>

#include "cdp/cdp_errors.h"
#include "cdp/engine_texts.h"

namespace tavelin::cdp {

namespace {

constexpr int session_not_found = -32001;
// Commands sent from inside dispatch, and the close at shutdown, have no caller's deadline.
constexpr int oneway_write_limit_ms = 5000;
constexpr int close_write_limit_ms = 1000;

} // namespace

// Searches for the markers as substrings, because error_reply may append the protocol's data after
// the message and an exact comparison would then miss.
bool is_context_lost_message(const QString &message)
{
    static const char *const markers[] = {
        "Cannot find context with specified id",
        "Execution context was destroyed",
        "Inspected target navigated or closed",
        "Cannot find default execution context",
        "No node with given id found",
        "Could not find object with given id",
        "Node is detached from document",
    };
    for (const char *marker : markers) {
        if (message.contains(QLatin1String(marker)))
            return true;
    }
    return false;
}

Connection::Connection(Transport &transport)
    : m_transport(transport)
{ }

int Connection::send_command(
    const QString &session, const QString &method, const QJsonObject &params, const Deadline &deadline)
{
    const int id = m_next_id++;
    QJsonObject message { { QStringLiteral("id"), id }, { QStringLiteral("method"), method } };
    if (!params.isEmpty())
        message.insert(QStringLiteral("params"), params);
    if (!session.isEmpty())
        message.insert(QStringLiteral("sessionId"), session);
    if (m_command_observer)
        m_command_observer(method);
    send_message(message, deadline);
    return id;
}

void Connection::send_message(const QJsonObject &message, const Deadline &deadline)
{
    // Returns quietly, as it does when the transport is found gone below; a caller that waits for
    // a reply gets the exception from check_session or pump_once.
    if (m_closed)
        return;
    switch (m_transport.send(QJsonDocument(message).toJson(QJsonDocument::Compact), deadline)) {
    case Transport::Send::sent:
        return;
    case Transport::Send::gone:
        m_closed = true;
        return;
    case Transport::Send::timed_out:
        // A timeout alone leaves the connection usable for later calls; only a transport that
        // reports itself broken ends it.
        if (!m_transport.broken_reason().isEmpty())
            m_closed = true;
        throw DeadlineExceeded();
    }
}

void Connection::send_oneway(const QString &session, const QString &method, const QJsonObject &params)
{
    try {
        send_command(session, method, params, Deadline::after_ms(oneway_write_limit_ms));
    } catch (const DeadlineExceeded &) {
        // A browser that does not take a fire-and-forget command fails the next call instead.
    }
}

void Connection::send_browser_close()
{
    const QJsonObject message { { QStringLiteral("id"), browser_close_id },
        { QStringLiteral("method"), QStringLiteral("Browser.close") } };
    // Set before the write, so that even if the write fails gone_message reports an expected
    // close.
    m_closing = true;
    try {
        send_message(message, Deadline::after_ms(close_write_limit_ms));
    } catch (const DeadlineExceeded &) {
        // The shutdown closes our end and kills the tree anyway.
    }
}

QString Connection::gone_message() const
{
    if (m_closing)
        return engine_text::closed_here;
    const QString reason = m_transport.broken_reason();
    return reason.isEmpty() ? engine_text::browser_gone : reason;
}

QString Connection::broken_reason() const
{
    return m_transport.broken_reason();
}

void Connection::check_session(const QString &session) const
{
    if (m_closed)
        throw OperationFailure(gone_message());
    auto failed = m_failed_sessions.find(session);
    if (failed != m_failed_sessions.end())
        throw OperationFailure(failed->second);
}

void Connection::fail_session(const QString &session, const QString &message)
{
    // The empty session stands for the browser itself and is never marked. emplace keeps the first
    // message, so a later failure does not replace the original reason.
    if (!session.isEmpty())
        m_failed_sessions.emplace(session, message);
}

void Connection::idle_if_due()
{
    if (!m_idle_hook || m_in_idle_hook)
        return;
    const auto now = Deadline::Clock::now();
    if (now < next_idle())
        return;
    // The time is taken before the hook runs, so the interval counts from start to start. The flag
    // keeps a hook that itself pumps messages from being entered again.
    m_last_idle = now;
    m_in_idle_hook = true;
    try {
        m_idle_hook();
    } catch (...) {
        // The caller's upkeep is no part of the protocol.
    }
    m_in_idle_hook = false;
}

Deadline::Clock::time_point Connection::next_idle() const
{
    return m_last_idle + std::chrono::milliseconds(idle_interval_ms);
}

// Waits in slices that end when the idle hook is due, so that it runs while nothing arrives.
MessageQueue::Pop Connection::receive(QByteArray &raw, const Deadline &deadline)
{
    if (!m_idle_hook)
        return m_transport.receive(raw, deadline);
    for (;;) {
        idle_if_due();
        const auto until_due
            = std::chrono::duration_cast<std::chrono::milliseconds>(next_idle() - Deadline::Clock::now()).count();
        // 20 ms after the last hook run the slice is about 30 ms. The lower bound of 1 matters
        // when the hook is overdue, as when it is pumping itself: a limit of 0 would mean no limit
        // at all.
        const int slice = static_cast<int>(std::clamp<long long>(until_due, 1, idle_interval_ms));
        const MessageQueue::Pop popped = m_transport.receive(raw, deadline.capped_ms(slice));
        // The end of a slice is not the caller's timeout; only a passed deadline lets Timeout out
        // of the loop.
        if (popped != MessageQueue::Pop::Timeout || deadline.passed())
            return popped;
    }
}

bool Connection::pump_once(const Deadline &deadline)
{
    if (m_closed)
        throw OperationFailure(gone_message());
    QByteArray raw;
    switch (receive(raw, deadline)) {
    case MessageQueue::Pop::Timeout:
        return false;
    case MessageQueue::Pop::Closed:
        m_closed = true;
        throw OperationFailure(gone_message());
    case MessageQueue::Pop::Message:
        break;
    }
    const QJsonObject message = QJsonDocument::fromJson(raw).object();
    if (message.contains(QStringLiteral("id"))) {
        const int id = message.value(QStringLiteral("id")).toInt();
        if (!m_awaited.count(id))
            return true; // stale, or the reply to a fire-and-forget command
        Reply reply;
        if (message.contains(QStringLiteral("error"))) {
            reply = error_reply(message.value(QStringLiteral("error")));
        } else {
            reply.result = message.value(QStringLiteral("result")).toObject();
        }
        // Stored by id instead of returned, since a listener or the idle hook may make a call of
        // its own, whose pumping can bring in the reply an outer call is waiting for.
        m_replies[id] = std::move(reply);
        return true;
    }
    ProtocolEvent event { message.value(QStringLiteral("sessionId")).toString(),
        message.value(QStringLiteral("method")).toString(), message.value(QStringLiteral("params")).toObject() };
    // Listeners hear nothing more from a session once it has failed, but replies to its awaited
    // commands are still stored above.
    if (!event.session.isEmpty() && m_failed_sessions.count(event.session))
        return true;
    for (const Listener &listener : m_listeners)
        listener(event);
    return true;
}

// The protocol's error is an object {code, message, data?}; anything else is shown as it came.
Connection::Reply Connection::error_reply(const QJsonValue &error)
{
    Reply reply;
    reply.is_error = true;
    if (!error.isObject()) {
        // A JSON document holds only an array or object, so a bare value is wrapped and the
        // brackets cut off again: 42 becomes [42] and then 42.
        reply.error_message = error.isString()
            ? error.toString()
            : QString::fromUtf8(QJsonDocument(QJsonArray { error }).toJson(QJsonDocument::Compact).chopped(1).mid(1));
        return reply;
    }
    const QJsonObject object = error.toObject();
    reply.error_code = object.value(QStringLiteral("code")).toInt();
    reply.error_message = object.value(QStringLiteral("message")).toString();
    const QString data = object.value(QStringLiteral("data")).toString();
    if (!data.isEmpty())
        reply.error_message += QStringLiteral(": ") + data;
    return reply;
}

QJsonObject Connection::take_reply(int id, const QString &session)
{
    auto found = m_replies.find(id);
    Reply reply = std::move(found->second);
    m_replies.erase(found);
    m_awaited.erase(id);
    if (reply.is_error) {
        if (reply.error_code == session_not_found) {
            fail_session(session, engine_text::page_closed);
            throw OperationFailure(engine_text::page_closed);
        }
        throw ProtocolError(reply.error_code, reply.error_message);
    }
    return reply.result;
}

QJsonObject Connection::call(
    const QString &session, const QString &method, const QJsonObject &params, const Deadline &deadline)
{
    check_session(session);
    const int id = send_command(session, method, params, deadline);
    // Registering after the write loses no reply, because messages are read only in pump_once,
    // further down on this same thread.
    m_awaited.insert(id);
    try {
        for (;;) {
            // Looked up before the session check, so a reply that has already arrived is delivered
            // even if the session failed in the meantime.
            if (m_replies.count(id))
                return take_reply(id, session);
            check_session(session);
            if (!pump_once(deadline))
                throw DeadlineExceeded();
        }
    } catch (...) {
        m_awaited.erase(id);
        m_replies.erase(id);
        throw;
    }
}

std::vector<QJsonObject> Connection::call_batch(
    const QString &session, const std::vector<ProtocolCommand> &commands, const Deadline &deadline)
{
    check_session(session);
    std::vector<int> ids;
    // Drops what is left of the batch. When one reply is an error, take_reply throws and the
    // replies after it would otherwise stay in the maps.
    auto forget = [&] {
        for (int id : ids) {
            m_awaited.erase(id);
            m_replies.erase(id);
        }
    };
    try {
        for (const ProtocolCommand &command : commands) {
            const QString &target = command.session.isEmpty() ? session : command.session;
            check_session(target);
            ids.push_back(send_command(target, command.method, command.params, deadline));
            m_awaited.insert(ids.back());
        }
        for (;;) {
            bool all = true;
            // Waits for the whole batch even if an early reply is an error; errors are raised
            // afterwards, in command order and not in order of arrival.
            for (int id : ids)
                all = all && m_replies.count(id);
            if (all)
                break;
            check_session(session);
            if (!pump_once(deadline))
                throw DeadlineExceeded();
        }
        std::vector<QJsonObject> results;
        for (int id : ids)
            results.push_back(take_reply(id, session));
        forget();
        return results;
    } catch (...) {
        forget();
        throw;
    }
}

void Connection::wait_until(const std::function<bool()> &predicate, const Deadline &deadline)
{
    // Tested before the first pump, so a condition that already holds returns without reading,
    // even on a closed connection.
    while (!predicate()) {
        if (!pump_once(deadline))
            throw DeadlineExceeded();
    }
}

void Connection::pump_for(int ms)
{
    try {
        // A limit of 0 would mean no deadline and this predicate never holds, so at least 1 ms is
        // used. A lost browser still throws from here.
        wait_until([] { return false; }, Deadline::after_ms(std::max(ms, 1)));
    } catch (const DeadlineExceeded &) { }
}

} // namespace tavelin::cdp
