#pragma once

#include <set>
#include <vector>

#include <QString>

#include "cdp/connection.h"
#include "cdp/deadline.h"
#include "cdp/frame_tracker.h"

namespace tavelin::cdp {

// The page's protocol sessions: the top one's set-up, and each out-of-process frame's as it attaches and detaches.
class PageSessions final
{
public:
    PageSessions(Connection &connection, FrameTracker &tracker, QString session_id);

    // Throws AutomationError.
    void initialize();
    // Returns true when the event was an attach or detach of a child session.
    bool handle_event(const ProtocolEvent &event);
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
