#pragma once

#include <QString>

#include "cdp/connection.h"
#include "cdp/protocol_listener.h"

namespace tavelin::cdp {

// Whether the page is still there: closed here or with its context, or reported crashed or detached
// by the browser. A lost session fails its calls at once.
class PageLifetime final : public ProtocolListener
{
public:
    PageLifetime(Connection &connection, QString target_id, QString session_id);

    void on_event(const ProtocolEvent &event) override;
    // The first reason sticks.
    void mark_closed(const QString &reason);
    bool closed() const { return !m_closed_reason.isEmpty(); }
    bool crashed() const { return m_crashed; }
    const QString &closed_reason() const { return m_closed_reason; }

private:
    void mark_crashed();
    void browser_event(const ProtocolEvent &event);
    void session_event(const ProtocolEvent &event);

    Connection &m_connection;
    QString m_target_id;
    QString m_session_id;
    QString m_closed_reason;
    bool m_crashed = false;
};

} // namespace tavelin::cdp
