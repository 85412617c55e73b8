#pragma once

#include <set>
#include <vector>

#include <QString>

#include "cdp/connection.h"
#include "cdp/deadline.h"
#include "cdp/frame_tracker.h"
#include "cdp/protocol_listener.h"

namespace tavelin::cdp {

// The page's protocol sessions: the top one's set-up, and each out-of-process frame's as it attaches and detaches.
class PageSessions final : public ProtocolListener
{
public:
    PageSessions(Connection &connection, FrameTracker &tracker, QString session_id);

    // Throws AutomationError.
    void initialize();
    // Attaches and detaches of child sessions.
    void on_event(const ProtocolEvent &event) override;
    bool owns(const QString &session) const { return m_sessions.count(session) > 0; }

private:
    void set_up(const Deadline &deadline);
    std::vector<ProtocolCommand> setup_commands(const std::vector<QString> &frame_ids) const;
    void attach_child(const ProtocolEvent &event);
    void set_up_child(const QString &child);
    void detach_child(const ProtocolEvent &event);

    Connection &m_connection;
    FrameTracker &m_tracker;
    QString m_session_id;
    std::set<QString> m_sessions;
};

} // namespace tavelin::cdp
