/*
 * Starts navigations of the main frame and waits for navigations to commit, load or settle.
 * Progress comes from two places: the frame records of the tracker, whose navigation numbers are
 * compared with a mark taken earlier, and the list of main-frame commits that on_event fills. The
 * waits test these again and again until the operation's deadline, so on_event must keep receiving
 * the session's events while a wait runs.
 */
#include "cdp/navigation_tracker.h"

#include <algorithm>

#include <QJsonObject>

#include "cdp/cdp_errors.h"
#include "cdp/engine_texts.h"

namespace tavelin::cdp {

using Kind = automation::FailureFacts::Kind;
using Reason = automation::FailureFacts::Reason;

NavigationTracker::NavigationTracker(FrameTracker &tracker, DialogManager &dialogs, QString session_id)
    : m_tracker(tracker)
    , m_dialogs(dialogs)
    , m_session_id(std::move(session_id))
{ }

void NavigationTracker::on_event(const ProtocolEvent &event)
{
    if (event.method != QLatin1String("Page.frameNavigated"))
        return;
    const QJsonObject frame = event.params.value(QStringLiteral("frame")).toObject();
    // A frame without a parent is the main frame. Its loader ids are kept in commit order, so that
    // wait_for_commit can tell our document from another one.
    if (frame.value(QStringLiteral("parentId")).toString().isEmpty())
        m_main_commits.push_back(frame.value(QStringLiteral("loaderId")).toString());
}

void NavigationTracker::navigate(Operation &op, const QString &url, automation::LoadState state)
{
    const bool load = state == automation::LoadState::Load;
    op.target = url;
    op.waiting_on(Reason::Navigation);
    op.log.add(
        engine_text::log_navigating.arg(url, load ? QStringLiteral("load") : QStringLiteral("DOMContentLoaded")));
    const QString main = m_tracker.main_frame_id();
    // The commits, the beforeunload state and the mark must be set before the request: events can
    // arrive while its reply is still awaited, and clearing afterwards would lose them.
    m_main_commits.clear();
    m_dialogs.reset_beforeunload();
    const quint64 mark = m_tracker.sequence();
    const QString loader = request(op, url);
    // The browser gives no loader id when the document stays, as when only the part after "#"
    // changes. No commit or load follows then, so only the frame's navigation number can show the
    // end.
    if (loader.isEmpty()) {
        wait_for_same_document(op, main, mark);
        return;
    }
    // The commit has to come first, because until then the frame's record may still show the
    // "load" of the previous document.
    wait_for_commit(op, main, loader);
    wait_for_lifecycle(op, load ? QStringLiteral("load") : QStringLiteral("DOMContentLoaded"));
}

QString NavigationTracker::request(Operation &op, const QString &url)
{
    const QJsonObject reply
        = op.call(m_session_id, QStringLiteral("Page.navigate"), { { QStringLiteral("url"), url } });
    // This is checked before the reply's error text, so a navigation stopped by the page's leave
    // dialog is reported as cancelled, not as failed.
    if (m_dialogs.beforeunload_dismissed()) {
        // Let the browser finish closing the dialog, or it aborts the next navigation at once.
        try {
            // Waits at most 2000 ms. Running out of time is ignored, since the navigation is
            // reported as cancelled either way.
            op.connection.wait_until([&] { return m_dialogs.open_dialogs() == 0; }, op.deadline.capped_ms(2000));
        } catch (const DeadlineExceeded &) { }
        throw OperationFailure({}, Kind::NavigationCancelled);
    }
    const QString error_text = reply.value(QStringLiteral("errorText")).toString();
    if (!error_text.isEmpty())
        throw OperationFailure(
            error_text, Kind::NavigationFailed, error_text.startsWith(QLatin1String("net::")) ? error_text : QString());
    if (reply.value(QStringLiteral("isDownload")).toBool())
        throw OperationFailure(QStringLiteral("페이지 대신 파일 다운로드가 시작됨"), Kind::NavigationFailed);
    return reply.value(QStringLiteral("loaderId")).toString();
}

void NavigationTracker::wait(Operation &op, const std::function<bool()> &done) const
{
    op.connection.wait_until(
        [&] {
            op.connection.check_session(m_session_id);
            return done();
        },
        op.deadline);
}

void NavigationTracker::wait_for_same_document(Operation &op, const QString &main, quint64 mark)
{
    wait(op, [&] {
        const FrameRecord *frame = m_tracker.frame(main);
        // A frame that is gone counts as done. With mark 40, a settled number of 41 ends the wait
        // and 40 does not.
        return !frame || frame->settled_navigation > mark;
    });
}

void NavigationTracker::wait_for_commit(Operation &op, const QString &main, const QString &loader)
{
    // Our document may commit after the reply; only a later commit of another one interrupts it.
    const std::size_t commits_at_reply = m_main_commits.size();
    auto ours = [&] { return std::find(m_main_commits.begin(), m_main_commits.end(), loader) != m_main_commits.end(); };
    // If one foreign commit was listed at the reply, the count is 1 and that commit is no
    // interruption. A second entry ends the wait, and the check below decides whether it was ours.
    // When our commit came before the reply, the wait ends at once.
    wait(op, [&] { return ours() || m_main_commits.size() > commits_at_reply; });
    if (!ours()) {
        const FrameRecord *frame = m_tracker.frame(main);
        throw OperationFailure(frame ? frame->url : QString(), Kind::NavigationInterrupted);
    }
}

void NavigationTracker::wait_for_lifecycle(Operation &op, const QString &lifecycle)
{
    wait(op, [&] {
        // The main frame is looked up anew each time, so no record is held across events. Here a
        // missing frame is an error, since the load can no longer happen.
        const FrameRecord *frame = m_tracker.frame(m_tracker.main_frame_id());
        if (!frame)
            throw OperationFailure(engine_text::page_closed);
        return frame->lifecycle.count(lifecycle) > 0;
    });
}

// Returns true only when it had to wait, which tells the caller that what it read from the page
// before may be out of date. A main frame with request 12 and settled 9 is pending; with 12 and 12
// it is not.
bool NavigationTracker::wait_for_pending_main_navigation(Operation &op)
{
    auto settled = [&] {
        const FrameRecord *main = m_tracker.frame(m_tracker.main_frame_id());
        return !main || main->requested_navigation <= main->settled_navigation;
    };
    if (settled())
        return false;
    // The earlier reason is put back after the wait, so a later failure names what the action
    // itself was waiting for. If the wait throws, Navigation stays as the reason.
    const Reason before = op.last_reason;
    op.waiting_on(Reason::Navigation);
    wait(op, settled);
    op.waiting_on(before);
    return true;
}

std::vector<QString> NavigationTracker::frames_navigating_since(quint64 mark) const
{
    std::vector<QString> requested;
    for (const FrameRecord *frame : m_tracker.frames()) {
        if (frame->requested_navigation > mark)
            requested.push_back(frame->id);
    }
    // Ids are returned instead of record pointers, because a frame can disappear while the caller
    // waits.
    return requested;
}

void NavigationTracker::wait_for_click_navigations(Operation &op, quint64 mark, bool flushed)
{
    // The reply comes after every event the page sent before it: those of the click among them.
    if (!flushed)
        op.call(m_session_id, QStringLiteral("Runtime.getIsolateId"));
    // The list is fixed here: a frame that starts its first navigation after this point is not
    // waited for.
    const std::vector<QString> requested = frames_navigating_since(mark);
    if (requested.empty())
        return;
    op.log.add(engine_text::log_navigations_wait);
    op.waiting_on(Reason::Navigation);
    wait(op, [&] {
        for (const QString &id : requested) {
            const FrameRecord *frame = m_tracker.frame(id);
            // The current numbers are compared, so a listed frame that navigates again prolongs
            // the wait: settled 14 with request 17 keeps it going. A removed frame no longer holds
            // it up.
            if (frame && frame->settled_navigation < frame->requested_navigation)
                return false;
        }
        return true;
    });
    for (const QString &id : requested) {
        // Only frames that committed after the mark are logged; a navigation that settled without
        // a commit has no new address to report.
        if (const FrameRecord *frame = m_tracker.frame(id); frame && frame->committed > mark)
            op.log.add(engine_text::log_navigated.arg(frame->url), 1);
    }
    op.log.add(engine_text::log_navigations_done);
}

} // namespace tavelin::cdp
