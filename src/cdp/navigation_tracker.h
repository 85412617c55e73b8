#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "automation/page.h"
#include "cdp/connection.h"
#include "cdp/dialog_manager.h"
#include "cdp/frame_tracker.h"
#include "cdp/operation.h"
#include "cdp/protocol_listener.h"

namespace tavelin::cdp {

// Navigations of the page: the ones it asks for, and the ones the page starts itself.
class NavigationTracker final : public ProtocolListener
{
public:
    NavigationTracker(FrameTracker &tracker, DialogManager &dialogs, QString session_id);

    // Notes the top frame's commits; sees each event before the frame tracker does.
    void on_event(const ProtocolEvent &event) override;
    void navigate(Operation &op, const QString &url, automation::LoadState state);
    // Returns whether it had to wait.
    bool wait_for_pending_main_navigation(Operation &op);
    // Waits for the navigations requested since `mark`, such as those a click started. `flushed`: a
    // reply on the page session since the click already brought every event it caused.
    void wait_for_click_navigations(Operation &op, quint64 mark, bool flushed = false);

private:
    // Returns the loader of the new document, empty for a navigation within the document.
    QString request(Operation &op, const QString &url);
    void wait_for_same_document(Operation &op, const QString &main, quint64 mark);
    void wait_for_commit(Operation &op, const QString &main, const QString &loader);
    void wait_for_lifecycle(Operation &op, const QString &lifecycle);
    std::vector<QString> frames_navigating_since(quint64 mark) const;
    // Pumps until `done` holds; a page that is gone ends the wait at once, as nothing more comes for it.
    void wait(Operation &op, const std::function<bool()> &done) const;

    FrameTracker &m_tracker;
    DialogManager &m_dialogs;
    QString m_session_id;
    std::vector<QString> m_main_commits; // loader ids committed in the main frame during a navigation
};

} // namespace tavelin::cdp
