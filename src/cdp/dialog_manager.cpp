#include "cdp/dialog_manager.h"

#include <algorithm>

#include <QJsonObject>

namespace tavelin::cdp {

DialogManager::DialogManager(Connection &connection, FrameTracker &tracker, QString session_id)
    : m_connection(connection)
    , m_tracker(tracker)
    , m_session_id(std::move(session_id))
{ }

void DialogManager::set_handler(automation::DialogHandler handler)
{
    m_handler = std::move(handler);
}

void DialogManager::on_event(const ProtocolEvent &event)
{
    if (event.method == QLatin1String("Page.javascriptDialogOpening")) {
        ++m_open_dialogs;
        answer(event);
    } else if (event.method == QLatin1String("Page.javascriptDialogClosed")) {
        m_open_dialogs = std::max(0, m_open_dialogs - 1);
    }
}

void DialogManager::decide(CdpDialog &dialog)
{
    if (m_handler) {
        try {
            m_handler(dialog);
        } catch (...) {
            // A dialog is never left open, whatever the handler did.
        }
    } else if (dialog.type() == QLatin1String("beforeunload")) {
        // Without a handler only this type is accepted; other dialogs stay undecided, which answer
        // sends as a dismissal.
        dialog.accept();
    }
}

void DialogManager::answer(const ProtocolEvent &event)
{
    const QJsonObject &params = event.params;
    CdpDialog dialog(params.value(QStringLiteral("type")).toString(),
        params.value(QStringLiteral("message")).toString(), params.value(QStringLiteral("defaultPrompt")).toString(),
        params.value(QStringLiteral("frameId")).toString());
    decide(dialog);
    QJsonObject answer { { QStringLiteral("accept"), dialog.decided() && dialog.accepted() } };
    if (dialog.accepted() && dialog.type() == QLatin1String("prompt"))
        answer.insert(QStringLiteral("promptText"), dialog.prompt_text());
    if (dialog.type() == QLatin1String("beforeunload") && !dialog.accepted()
        && dialog.frame_id() == m_tracker.main_frame_id())
        m_beforeunload_dismissed = true;
    // The frame's commit comes before any script of its document runs, so the tracker names the opener.
    const FrameRecord *opener = m_tracker.frame(dialog.frame_id());
    m_answered.push_back(
        { dialog.type(), dialog.message(), dialog.decided() && dialog.accepted(), opener ? opener->committed : 0 });
    m_connection.send_oneway(m_session_id, QStringLiteral("Page.handleJavaScriptDialog"), answer);
}

} // namespace tavelin::cdp
