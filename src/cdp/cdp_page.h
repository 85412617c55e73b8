#pragma once

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "cdp/call_log.h"
#include "cdp/connection.h"
#include "cdp/frame_tracker.h"
#include "cdp/query_summary.h"
#include "console/automation.h"

namespace tavelin::cdp {

// One tab on a flat session. Every call runs synchronously on the caller's thread.
class CdpPage final : public automation::Page
{
public:
    static const QString utility_world_name;

    CdpPage(Connection &connection, QString target_id, QString session_id, QString selector_engine_source,
        int default_timeout_ms);

    // Session set-up; throws AutomationError.
    void initialize();
    // Events of this page's sessions, in arrival order.
    void handle_event(const ProtocolEvent &event);
    bool owns_session(const QString &session) const { return m_sessions.count(session) > 0; }
    const QString &target_id() const { return m_target_id; }
    const QString &session_id() const { return m_session_id; }
    // The page, its context or the browser is gone; further calls fail at once.
    void mark_closed(const QString &reason);

    void on_dialog(automation::DialogHandler handler) override;
    void navigate(const QString &url, automation::LoadState state = automation::LoadState::DomContentLoaded,
        automation::TimeoutMs timeout_ms = {}) override;
    void press(const QString &key, automation::TimeoutMs timeout_ms = {}) override;
    void click(const automation::FramePath &frame, const automation::ElementQuery &query,
        automation::TimeoutMs timeout_ms) override;
    void fill(const automation::FramePath &frame, const automation::ElementQuery &query, const QString &value,
        automation::TimeoutMs timeout_ms) override;
    void check(const automation::FramePath &frame, const automation::ElementQuery &query,
        automation::TimeoutMs timeout_ms) override;
    void wait_for(const automation::FramePath &frame, const automation::ElementQuery &query,
        automation::TimeoutMs timeout_ms) override;
    void wait_until_visible(const automation::FramePath &frame, const automation::ElementQuery &query,
        automation::TimeoutMs timeout_ms) override;
    QString input_value(const automation::FramePath &frame, const automation::ElementQuery &query,
        automation::TimeoutMs timeout_ms) override;
    void close() override;

    // Count and previews of what the query matches in the frame, without strictness (waits only for the frame).
    QuerySummary query_summary(
        const automation::FramePath &frame, const automation::ElementQuery &query, automation::TimeoutMs timeout_ms);
    // Runs `expression` in the main world of the top document and returns its value (tests and benchmarks).
    QJsonValue evaluate(const QString &expression, automation::TimeoutMs timeout_ms = {});

private:
    struct Operation;
    struct FrameHandle
    {
        QString frame_id;
        QString session;
        int context_id = 0;
        QString engine;
    };
    struct ElementHandle
    {
        FrameHandle frame;
        QString object_id; // empty when the caller asked for the details only
        QString preview;
        QJsonObject details; // what the resolve options asked for, read in the same call
    };
    struct Target
    {
        std::vector<FrameHandle> frames; // top first; the element lives in the last
        std::vector<ElementHandle> owners; // owners[i] lives in frames[i], its content is frames[i + 1]
        ElementHandle element;
        bool fresh_states = false; // element.details hold this resolution's stable and states verdicts
    };
    enum class Attempt { Done, Retry, Detached };

    template <typename Body> auto run_operation(const QString &name, automation::TimeoutMs timeout_ms, Body body);
    QJsonObject call(Operation &op, const QString &session, const QString &method, const QJsonObject &params = {});
    QJsonObject engine_call(Operation &op, const FrameHandle &frame, const QString &method, QJsonArray args,
        bool by_value, bool await_promise = false);
    struct EngineCall
    {
        const FrameHandle *frame;
        QString method;
        QJsonArray args;
        bool by_value = true;
        bool await_promise = false;
    };
    // Sends the calls back to back (one round trip) and returns each result object.
    std::vector<QJsonObject> engine_batch(Operation &op, const std::vector<EngineCall> &calls);
    ProtocolCommand engine_command(Operation &op, const EngineCall &call);
    QJsonObject engine_result(const QJsonObject &reply);
    FrameHandle frame_handle(Operation &op, const QString &frame_id);
    // Options of the engine's `resolve`; an empty object asks for count and previews only.
    std::optional<ElementHandle> query_one(Operation &op, const FrameHandle &frame,
        const automation::ElementQuery &query, const QString &description, const QJsonObject &options,
        bool want_handle);
    std::optional<Target> resolve(Operation &op, const automation::FramePath &path,
        const automation::ElementQuery &query, const QJsonObject &options = {}, bool want_handle = true);
    std::optional<FrameHandle> resolve_frame(Operation &op, const automation::FramePath &path,
        std::vector<FrameHandle> *frames, std::vector<ElementHandle> *owners);
    Target poll_resolve(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query,
        const QJsonObject &options = {});
    void poll(Operation &op, const std::function<bool()> &attempt);
    void sleep(Operation &op, int ms);
    void wait_for_visibility(const QString &name, const automation::FramePath &frame,
        const automation::ElementQuery &query, automation::TimeoutMs timeout_ms);

    // Logs an action attempt and waits the back-off before a retry.
    void begin_attempt(Operation &op, const QString &action, int attempt);
    void pointer_action(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query,
        Target target, bool wait_navigations);
    Attempt click_attempt(Operation &op, const Target &target, int attempt, bool &input_sent, quint64 &mark);
    void wait_for_click_navigations(Operation &op, quint64 mark);
    // Returns whether it had to wait.
    bool wait_for_pending_main_navigation(Operation &op);
    void dispatch_keys(Operation &op, const std::vector<QJsonObject> &events);

    void handle_dialog(const ProtocolEvent &event);
    void attach_child(const ProtocolEvent &event);

    Connection &m_connection;
    QString m_target_id;
    QString m_session_id;
    QString m_engine_source;
    int m_default_timeout_ms;
    FrameTracker m_tracker;
    std::set<QString> m_sessions;
    automation::DialogHandler m_dialog_handler;
    QString m_closed_reason;
    int m_next_group = 1;
    std::vector<QString> m_main_commits; // loader ids committed in the main frame during a navigation
    bool m_beforeunload_dismissed = false;
    int m_open_dialogs = 0;
};

} // namespace tavelin::cdp
