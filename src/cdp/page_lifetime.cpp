/*
 * Sorts protocol events by where a loss is reported: an event without a session id speaks for the
 * browser and is matched by the ids in its parameters, one with a session id speaks for that
 * session. The connection is told first to fail the lost session; then, if that session is the
 * page's top one, the reason is recorded here.
 */
#include "cdp/page_lifetime.h"

#include "cdp/engine_texts.h"

namespace tavelin::cdp {

PageLifetime::PageLifetime(Connection &connection, QString target_id, QString session_id)
    : m_connection(connection)
    , m_target_id(std::move(target_id))
    , m_session_id(std::move(session_id))
{ }

void PageLifetime::mark_closed(const QString &reason)
{
    // An empty reason means the page is still open. After a crash, a later detach finds the crash
    // text here and leaves it, so closed_reason() keeps naming the crash.
    if (m_closed_reason.isEmpty())
        m_closed_reason = reason;
}

void PageLifetime::mark_crashed()
{
    m_crashed = true;
    mark_closed(engine_text::page_crashed);
}

void PageLifetime::on_event(const ProtocolEvent &event)
{
    if (event.session.isEmpty())
        browser_event(event);
    else
        session_event(event);
}

// The top session was attached from the browser's session, which reports its end.
void PageLifetime::browser_event(const ProtocolEvent &event)
{
    if (event.method == QLatin1String("Target.detachedFromTarget")) {
        if (event.params.value(QStringLiteral("sessionId")).toString() != m_session_id)
            return;
        m_connection.fail_session(m_session_id, engine_text::page_closed);
        mark_closed(engine_text::page_closed);
    } else if (event.method == QLatin1String("Target.targetCrashed")) {
        if (event.params.value(QStringLiteral("targetId")).toString() != m_target_id)
            return;
        m_connection.fail_session(m_session_id, engine_text::page_crashed);
        mark_crashed();
    }
}

// Any of the page's sessions, the top one's or a frame's, may report its own loss.
void PageLifetime::session_event(const ProtocolEvent &event)
{
    if (event.method == QLatin1String("Inspector.targetCrashed")) {
        m_connection.fail_session(event.session, engine_text::page_crashed);
        // The loss of a frame's session fails that session alone; the page itself stays open.
        if (event.session == m_session_id)
            mark_crashed();
    } else if (event.method == QLatin1String("Inspector.detached")) {
        const QString reason = engine_text::page_detached.arg(event.params.value(QStringLiteral("reason")).toString());
        m_connection.fail_session(event.session, reason);
        if (event.session == m_session_id)
            mark_closed(reason);
    }
}

} // namespace tavelin::cdp
