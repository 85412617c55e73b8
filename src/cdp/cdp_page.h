#pragma once

#include <array>
#include <set>

#include <QJsonValue>
#include <QString>

#include "automation/page.h"
#include "cdp/connection.h"
#include "cdp/dialog_manager.h"
#include "cdp/element_resolver.h"
#include "cdp/frame_tracker.h"
#include "cdp/input_actions.h"
#include "cdp/navigation_tracker.h"
#include "cdp/page_lifetime.h"
#include "cdp/page_reads.h"
#include "cdp/page_script.h"
#include "cdp/page_sessions.h"
#include "cdp/protocol_listener.h"
#include "cdp/query_summary.h"

namespace tavelin::cdp {

// One tab on a flat session. Every call runs synchronously on the caller's thread.
class CdpPage final : public automation::Page
{
public:
    static const QString utility_world_name;

    CdpPage(Connection &connection, QString target_id, QString session_id, QString page_script_source,
        int default_timeout_ms);

    // Session set-up; throws AutomationError.
    void initialize();
    // Any event of the connection, in arrival order: the page's listeners see the browser's own and
    // those of the page's sessions.
    void handle_event(const ProtocolEvent &event);
    const QString &session_id() const { return m_session_id; }
    // The page, its context or the browser is gone; further calls fail at once.
    void mark_closed(const QString &reason) { m_lifetime.mark_closed(reason); }

    void on_dialog(automation::DialogHandler handler) override;
    const std::vector<automation::AnsweredDialog> &answered_dialogs() const override { return m_dialogs.answered(); }
    automation::DocumentId top_document() const override;
    automation::DocumentId latest_document() const override { return m_tracker.sequence(); }
    bool shows_document(automation::DocumentId document) const override;
    void navigate(const QString &url, automation::LoadState state = automation::LoadState::DomContentLoaded,
        automation::TimeoutMs timeout_ms = {}) override;
    void press(const QString &key, automation::TimeoutMs timeout_ms = {}) override;
    void click(const automation::FramePath &frame, const automation::ElementQuery &query,
        automation::TimeoutMs timeout_ms) override;
    automation::ClickOutcome click_unless(const automation::FramePath &frame, const automation::ElementQuery &query,
        const automation::ElementCondition &unless, automation::TimeoutMs timeout_ms) override;
    void fill(const automation::FramePath &frame, const automation::ElementQuery &query, const QString &value,
        automation::TimeoutMs timeout_ms) override;
    // One operation: the key follows the text in its round trip, and the read-back needs no new wait.
    QString fill_and_leave(const automation::FramePath &frame, const automation::ElementQuery &query,
        const QString &value, const QString &key, automation::TimeoutMs timeout_ms) override;
    void check(const automation::FramePath &frame, const automation::ElementQuery &query,
        automation::TimeoutMs timeout_ms) override;
    void wait_for_element(const automation::FramePath &frame, const automation::ElementQuery &query,
        automation::TimeoutMs timeout_ms) override;
    void wait_until_visible(const automation::FramePath &frame, const automation::ElementQuery &query,
        automation::TimeoutMs timeout_ms) override;
    QString read_input_value(const automation::FramePath &frame, const automation::ElementQuery &query,
        automation::TimeoutMs timeout_ms) override;
    automation::Screenshot screenshot(const QStringList &secrets, int timeout_ms) noexcept override;
    void close() override;

    // Count and previews of what the query matches in the frame, without strictness (waits only for the frame).
    QuerySummary query_summary(
        const automation::FramePath &frame, const automation::ElementQuery &query, automation::TimeoutMs timeout_ms);
    // Runs `expression` in the main world of the top document and returns its value (tests and benchmarks).
    QJsonValue evaluate(const QString &expression, automation::TimeoutMs timeout_ms = {});

private:
    // Runs `body` as one operation: its time limit, its failure message and the release of its remote objects.
    template <typename Body> auto run_operation(const QString &name, automation::TimeoutMs timeout_ms, Body body);
    // Frees the remote objects of finished operations, several operations at a time.
    void release_objects(const Operation &op);
    // The failure an operation ends in: BrowserGone once the browser or this page is gone, whatever
    // the step was doing, since its text alone would read like a missing element or a slow page.
    [[noreturn]] void fail_with(automation::FailureFacts facts, const CallLog &log) const;
    // The page, its context or the browser is gone.
    bool gone() const;
    // read_input_value within the operation, or an empty value when the field cannot be read; only a page or
    // browser that is gone still fails.
    QString read_back(Operation &op, const automation::FramePath &frame, const automation::ElementQuery &query);

    Connection &m_connection;
    QString m_target_id;
    QString m_session_id;
    int m_default_timeout_ms;
    FrameTracker m_tracker;
    PageSessions m_sessions;
    PageScript m_script;
    ElementResolver m_resolver;
    DialogManager m_dialogs;
    NavigationTracker m_navigation;
    InputActions m_input;
    PageReads m_reads;
    PageLifetime m_lifetime;
    std::array<ProtocolListener *, 5> m_listeners;
    int m_next_group = 2;
    QString m_group = QStringLiteral("tavelin-1");
    std::set<QString> m_unreleased_contexts;
    int m_operations_unreleased = 0;
};

} // namespace tavelin::cdp
