#pragma once

#include <vector>

#include <QString>

#include "automation/page.h"
#include "cdp/cdp_dialog.h"
#include "cdp/connection.h"
#include "cdp/frame_tracker.h"
#include "cdp/protocol_listener.h"

namespace tavelin::cdp {

// Answers the page's JavaScript dialogs through the caller's handler, keeps what it answered, and
// counts the open ones.
class DialogManager final : public ProtocolListener
{
public:
    DialogManager(Connection &connection, FrameTracker &tracker, QString session_id);

    void set_handler(automation::DialogHandler handler);
    void on_event(const ProtocolEvent &event) override;
    int open_dialogs() const { return m_open_dialogs; }
    const std::vector<automation::AnsweredDialog> &answered() const { return m_answered; }
    // Whether a beforeunload dialog of the top document was dismissed since the last reset.
    bool beforeunload_dismissed() const { return m_beforeunload_dismissed; }
    void reset_beforeunload() { m_beforeunload_dismissed = false; }

private:
    void answer(const ProtocolEvent &event);
    void decide(CdpDialog &dialog);

    Connection &m_connection;
    FrameTracker &m_tracker;
    QString m_session_id;
    automation::DialogHandler m_handler;
    std::vector<automation::AnsweredDialog> m_answered;
    bool m_beforeunload_dismissed = false;
    int m_open_dialogs = 0;
};

} // namespace tavelin::cdp
