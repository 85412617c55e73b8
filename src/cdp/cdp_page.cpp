/*
 * Runs each page action as a named operation with one deadline, one call log and one failure path,
 * while the real work is done by the input, read, navigation and session parts it is built from. A
 * public call wraps its work in a lambda for run_operation, which turns the engine's internal
 * exceptions into the automation errors a caller sees. Events come in through handle_event and go
 * to the listeners in a fixed order, which updates the frame tracker the operations read. Remote
 * objects left by operations share a group name and are freed in batches.
 */
#include "cdp/cdp_page.h"

#include <algorithm>
#include <set>

#include "cdp/cdp_errors.h"
#include "cdp/engine_texts.h"
#include "cdp/operation.h"
#include "cdp/page_screenshot.h"

namespace tavelin::cdp {

using automation::ElementQuery;
using automation::FramePath;
using automation::TimeoutMs;

const QString CdpPage::utility_world_name = QStringLiteral("__tavelin_utility__");

// Members are initialised in the order the header declares them, and later ones are built from
// earlier ones, so m_tracker, m_script and m_resolver must stay declared ahead of the parts that
// take them.
CdpPage::CdpPage(
    Connection &connection, QString target_id, QString session_id, QString page_script_source, int default_timeout_ms)
    : m_connection(connection)
    , m_target_id(std::move(target_id))
    , m_session_id(std::move(session_id))
    , m_default_timeout_ms(default_timeout_ms)
    , m_tracker(utility_world_name)
    , m_sessions(connection, m_tracker, m_session_id)
    , m_script(m_tracker, std::move(page_script_source))
    , m_resolver(m_script, m_tracker)
    , m_dialogs(connection, m_tracker, m_session_id)
    , m_navigation(m_tracker, m_dialogs, m_session_id)
    , m_input(m_script, m_resolver, m_navigation, m_tracker, m_session_id)
    , m_reads(m_script, m_resolver, m_tracker, m_session_id)
    , m_lifetime(connection, m_target_id, m_session_id)
    // The navigation sees a top frame's commit before the frame tracker records it; the others pick
    // out methods of their own.
    , m_listeners { &m_navigation, &m_tracker, &m_dialogs, &m_sessions, &m_lifetime }
{ }

void CdpPage::fail_with(automation::FailureFacts facts, const CallLog &log) const
{
    using automation::BrowserGone;
    using Kind = automation::FailureFacts::Kind;
    // Checked before the kind, so a loss of the page outranks what the step reported: a Timeout
    // raised after a crash leaves here as BrowserGone with the cause PageCrashed.
    if (gone()) {
        facts.kind = Kind::BrowserGone;
        // A text the failure already carries is kept; a timeout brings none and gets the reason
        // the page went.
        if (facts.detail.isEmpty())
            facts.detail = m_lifetime.crashed() ? engine_text::page_crashed : m_lifetime.closed_reason();
        // A crash is blamed on the page only while the connection still stands; once that is
        // closed too, the cause is the browser.
        const BrowserGone::Cause cause = !m_connection.is_closed() && m_lifetime.crashed()
            ? BrowserGone::Cause::PageCrashed
            : BrowserGone::Cause::BrowserClosed;
        throw BrowserGone(cause, log.message(facts), facts);
    }
    if (facts.kind == Kind::Timeout)
        throw automation::AutomationTimeout(log.message(facts), facts);
    throw automation::AutomationError(log.message(facts), facts);
}

// Operations share one object group until this many of them have left objects in it; then one release
// per session frees them all. Objects of a document that is gone went with it.
constexpr int operations_per_release = 8;

void CdpPage::release_objects(const Operation &op)
{
    // An operation that touched no context left nothing to free and does not count towards the
    // batch.
    if (op.object_contexts.empty())
        return;
    m_unreleased_contexts.insert(op.object_contexts.begin(), op.object_contexts.end());
    // The first seven operations just add their contexts and return; the eighth goes on to
    // release. The counter is raised before the connection is tested, and nothing is sent over a
    // closed one.
    if (++m_operations_unreleased < operations_per_release || m_connection.is_closed())
        return;
    // Several contexts can live in one session, and the set reduces them to one release each. A
    // context the tracker no longer knows adds no session.
    std::set<QString> sessions;
    for (const QString &key : m_unreleased_contexts) {
        if (const ExecutionContextRecord *context = m_tracker.context(key))
            sessions.insert(context->session);
    }
    for (const QString &session : sessions) {
        if (!m_connection.session_failed(session))
            m_connection.send_oneway(
                session, QStringLiteral("Runtime.releaseObjectGroup"), { { QStringLiteral("objectGroup"), m_group } });
    }
    m_unreleased_contexts.clear();
    m_operations_unreleased = 0;
    // Later operations need a fresh name, so that a release of the old group cannot take their
    // objects. Numbering goes on from 2 because the first group, tavelin-1, is set in the header.
    m_group = QStringLiteral("tavelin-%1").arg(m_next_group++);
}

// The return type is deduced from the body, so this definition has to stand above the methods that
// call it.
template <typename Body> auto CdpPage::run_operation(const QString &name, TimeoutMs timeout_ms, Body body)
{
    Operation op(m_connection, m_tracker);
    op.name = name;
    op.timeout_ms = timeout_ms.value_or(m_default_timeout_ms);
    op.deadline = Deadline::after_ms(op.timeout_ms);
    // Copied at the start, so the operation keeps its group name for its whole run.
    op.group = m_group;
    using Kind = automation::FailureFacts::Kind;
    // Reads the operation when a failure is reported, not when the lambda is made, so target,
    // frame and last reason show how far the body got.
    const auto facts = [&](Kind kind, const QString &detail, const QString &code = {}) {
        automation::FailureFacts f;
        f.kind = kind;
        f.operation = name;
        f.target = op.target;
        f.frame = op.frame;
        f.limit_ms = op.timeout_ms;
        f.last_reason = op.last_reason;
        f.detail = detail;
        f.code = code;
        return f;
    };
    try {
        // Thrown inside the try block, so a closed page takes the same path as a failure of the
        // body and ends as BrowserGone.
        if (m_lifetime.closed())
            throw OperationFailure(m_lifetime.closed_reason());
        // A void result cannot be stored in a variable, so the two cases need separate branches to
        // release objects after the body.
        if constexpr (std::is_void_v<decltype(body(op))>) {
            body(op);
            release_objects(op);
        } else {
            auto result = body(op);
            release_objects(op);
            return result;
        }
    } catch (const DeadlineExceeded &) {
        release_objects(op);
        fail_with(facts(Kind::Timeout, {}), op.log);
    } catch (const OperationFailure &failure) {
        release_objects(op);
        automation::FailureFacts f = facts(failure.kind(), failure.text(), failure.code());
        // A failure about something else, such as a frame's owner, names its own subject in place
        // of the operation's target.
        if (!failure.subject().isEmpty())
            f.target = failure.subject();
        f.count = failure.count();
        fail_with(f, op.log);
    } catch (const ContextLost &lost) {
        // A lost context that gets this far was not absorbed by the body, so it is final for the
        // operation.
        release_objects(op);
        fail_with(facts(Kind::Other, lost.reason()), op.log);
    } catch (const ProtocolError &error) {
        release_objects(op);
        fail_with(facts(Kind::Other, error.message()), op.log);
    }
}

void CdpPage::initialize()
{
    m_sessions.initialize();
}

void CdpPage::handle_event(const ProtocolEvent &event)
{
    // An event without a session belongs to the browser itself and is let through; one from a
    // session this page does not own is dropped.
    if (!event.session.isEmpty() && !m_sessions.owns(event.session))
        return;
    for (ProtocolListener *listener : m_listeners)
        listener->on_event(event);
}

void CdpPage::on_dialog(automation::DialogHandler handler)
{
    m_dialogs.set_handler(std::move(handler));
}

automation::DocumentId CdpPage::top_document() const
{
    // Gives 0 while the tracker has no record of a main frame.
    const FrameRecord *top = m_tracker.frame(m_tracker.main_frame_id());
    return top ? top->committed : 0;
}

bool CdpPage::shows_document(automation::DocumentId document) const
{
    // Since 0 is the answer for a missing top frame, it must not match any frame's committed
    // document.
    if (document == 0)
        return false;
    const std::vector<const FrameRecord *> frames = m_tracker.frames();
    return std::any_of(frames.begin(), frames.end(), [&](const FrameRecord *f) { return f->committed == document; });
}

void CdpPage::navigate(const QString &url, automation::LoadState state, TimeoutMs timeout_ms)
{
    // Capturing by reference is sound here because the body runs before run_operation returns.
    run_operation(
        QStringLiteral("navigate"), timeout_ms, [&](Operation &op) { m_navigation.navigate(op, url, state); });
}

void CdpPage::click(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    run_operation(QStringLiteral("click"), timeout_ms, [&](Operation &op) { m_input.click(op, frame, query); });
}

automation::ClickOutcome CdpPage::click_unless(
    const FramePath &frame, const ElementQuery &query, const automation::ElementCondition &unless, TimeoutMs timeout_ms)
{
    // Uses the same operation name as click, so failures of both read alike.
    return run_operation(QStringLiteral("click"), timeout_ms,
        [&](Operation &op) { return m_input.click_unless(op, frame, query, unless); });
}

void CdpPage::check(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    run_operation(QStringLiteral("check"), timeout_ms, [&](Operation &op) { m_input.check(op, frame, query); });
}

void CdpPage::fill(const FramePath &frame, const ElementQuery &query, const QString &value, TimeoutMs timeout_ms)
{
    run_operation(QStringLiteral("fill"), timeout_ms, [&](Operation &op) { m_input.fill(op, frame, query, value); });
}

QString CdpPage::fill_and_leave(
    const FramePath &frame, const ElementQuery &query, const QString &value, const QString &key, TimeoutMs timeout_ms)
{
    // The fill and the read-back share one deadline: time spent on the first is gone for the
    // second.
    return run_operation(QStringLiteral("fill"), timeout_ms, [&](Operation &op) {
        m_input.fill(op, frame, query, value, key);
        return read_back(op, frame, query);
    });
}

bool CdpPage::gone() const
{
    return m_connection.is_closed() || m_lifetime.closed();
}

QString CdpPage::read_back(Operation &op, const FramePath &frame, const ElementQuery &query)
{
    // By now the text has been entered, so a failed read, even a timeout, must not turn the fill
    // into a failure. The bare throw passes the original exception on to run_operation when the
    // page is gone.
    try {
        return m_reads.read_input_value(op, frame, query);
    } catch (const DeadlineExceeded &) {
        if (gone())
            throw;
    } catch (const ContextLost &) {
        if (gone())
            throw;
    } catch (const OperationFailure &) {
        if (gone())
            throw;
    } catch (const ProtocolError &) {
        if (gone())
            throw;
    }
    // A field that really is empty gives the same value, so the caller cannot tell the two apart.
    return {};
}

void CdpPage::press(const QString &key, TimeoutMs timeout_ms)
{
    run_operation(QStringLiteral("press"), timeout_ms, [&](Operation &op) { m_input.press(op, key); });
}

void CdpPage::wait_for_element(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    run_operation(QStringLiteral("wait_for_element"), timeout_ms,
        [&](Operation &op) { m_reads.wait_for_visibility(op, frame, query); });
}

void CdpPage::wait_until_visible(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    // Waits just as wait_for_element does; the difference is the operation name shown in a
    // failure.
    run_operation(QStringLiteral("wait_until_visible"), timeout_ms,
        [&](Operation &op) { m_reads.wait_for_visibility(op, frame, query); });
}

QString CdpPage::read_input_value(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    return run_operation(QStringLiteral("read_input_value"), timeout_ms,
        [&](Operation &op) { return m_reads.read_input_value(op, frame, query); });
}

QuerySummary CdpPage::query_summary(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    return run_operation(
        QStringLiteral("query"), timeout_ms, [&](Operation &op) { return m_reads.query_summary(op, frame, query); });
}

QJsonValue CdpPage::evaluate(const QString &expression, TimeoutMs timeout_ms)
{
    return run_operation(
        QStringLiteral("evaluate"), timeout_ms, [&](Operation &op) { return m_reads.evaluate(op, expression); });
}

automation::Screenshot CdpPage::screenshot(const QStringList &secrets, int timeout_ms) noexcept
{
    try {
        return run_operation(QStringLiteral("screenshot"), timeout_ms,
            [&](Operation &op) { return capture_masked_screenshot(op, m_script, m_tracker, m_session_id, secrets); });
    } catch (...) {
        // A picture is a courtesy to the operator; its failure must not hide the run's own.
        return {};
    }
}

void CdpPage::close()
{
    // Makes a second close, or a close after the browser went, do nothing.
    if (m_lifetime.closed() || m_connection.is_closed())
        return;
    // Runs outside run_operation with its own limit of 5000 ms, and a failed call is swallowed so
    // that closing does not throw for it.
    try {
        m_connection.call(QString(), QStringLiteral("Target.closeTarget"),
            { { QStringLiteral("targetId"), m_target_id } }, Deadline::after_ms(5000));
    } catch (...) { }
    // Reached even when the command failed, so the page counts as closed here whatever the browser
    // answered.
    mark_closed(engine_text::closed_here);
}

} // namespace tavelin::cdp
