#include "cdp/cdp_page.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include <QJsonDocument>

#include "cdp/cdp_dialog.h"
#include "cdp/cdp_errors.h"
#include "cdp/key_definitions.h"

namespace tavelin::cdp {

using automation::ElementQuery;
using automation::FramePath;
using automation::QueryPart;
using automation::TimeoutMs;

const QString CdpPage::utility_world_name = QStringLiteral("__tavelin_utility__");

namespace {

const QString engine_function = QStringLiteral("function(method, ...args) { return this[method](...args); }");

QJsonObject value_arg(const QJsonValue &value)
{
    return QJsonObject { { QStringLiteral("value"), value } };
}

QJsonObject object_arg(const QString &object_id)
{
    return QJsonObject { { QStringLiteral("objectId"), object_id } };
}

QString kind_name(QueryPart::Kind kind)
{
    switch (kind) {
    case QueryPart::Kind::Css:
        return QStringLiteral("css");
    case QueryPart::Kind::Role:
        return QStringLiteral("role");
    case QueryPart::Kind::Text:
        return QStringLiteral("text");
    case QueryPart::Kind::TextRegex:
        return QStringLiteral("text_regex");
    case QueryPart::Kind::Title:
        return QStringLiteral("title");
    case QueryPart::Kind::TitleRegex:
        return QStringLiteral("title_regex");
    case QueryPart::Kind::First:
        return QStringLiteral("first");
    }
    return {};
}

QJsonArray query_chain(const ElementQuery &query)
{
    QJsonArray chain;
    for (const QueryPart &part : query.parts()) {
        chain.append(QJsonObject {
            { QStringLiteral("kind"), kind_name(part.kind) },
            { QStringLiteral("value"), part.value },
            { QStringLiteral("name"), part.name },
            { QStringLiteral("flags"), part.flags },
            { QStringLiteral("exact"), part.exact },
            { QStringLiteral("hasName"), part.has_name },
            { QStringLiteral("nameIsRegex"), part.name_is_regex },
        });
    }
    return chain;
}

QString describe(const FramePath &path, const ElementQuery &query)
{
    if (path.is_top())
        return query.description();
    return path.description() + QLatin1Char('.') + query.description();
}

// First line of a script exception, without the generic "Error: " prefix.
QString exception_text(const QJsonObject &details)
{
    const QJsonObject exception = details.value(QStringLiteral("exception")).toObject();
    QString text = exception.value(QStringLiteral("description")).toString();
    if (text.isEmpty())
        text = exception.value(QStringLiteral("value")).toVariant().toString();
    if (text.isEmpty())
        text = details.value(QStringLiteral("text")).toString();
    text = text.section(QLatin1Char('\n'), 0, 0);
    if (text.startsWith(QLatin1String("Error: ")))
        text = text.mid(7);
    return text;
}

std::vector<int> resolution_delays(int timeout_ms)
{
    std::vector<int> delays { 0, 20, 50, 100, 100, 500 };
    if (timeout_ms > 0) {
        while (delays.size() > 1 && delays.back() > timeout_ms / 5)
            delays.pop_back();
    }
    return delays;
}

constexpr int action_delays[] = { 0, 20, 100, 100, 500 };

QJsonArray click_states()
{
    return QJsonArray { QStringLiteral("visible"), QStringLiteral("enabled") };
}

// Resolve options of a pointer action: its first attempt's stability and states, read with the element.
QJsonObject click_resolve_options()
{
    return QJsonObject { { QStringLiteral("stable"), true }, { QStringLiteral("states"), click_states() } };
}

double truncate2(double value)
{
    return std::trunc(value * 100.0) / 100.0;
}

} // namespace

struct CdpPage::Operation
{
    QString name;
    int timeout_ms = 0;
    Deadline deadline;
    CallLog log;
    QString group;
    std::set<QString> sessions;
};

CdpPage::CdpPage(Connection &connection, QString target_id, QString session_id, QString selector_engine_source,
    int default_timeout_ms)
    : m_connection(connection)
    , m_target_id(std::move(target_id))
    , m_session_id(std::move(session_id))
    , m_engine_source(std::move(selector_engine_source))
    , m_default_timeout_ms(default_timeout_ms)
    , m_tracker(utility_world_name)
{
    m_sessions.insert(m_session_id);
}

void CdpPage::mark_closed(const QString &reason)
{
    if (m_closed_reason.isEmpty())
        m_closed_reason = reason;
}

template <typename Body> auto CdpPage::run_operation(const QString &name, TimeoutMs timeout_ms, Body body)
{
    Operation op;
    op.name = name;
    op.timeout_ms = timeout_ms.value_or(m_default_timeout_ms);
    op.deadline = Deadline::after_ms(op.timeout_ms);
    op.group = QStringLiteral("tavelin-%1").arg(m_next_group++);
    auto release = [&] {
        if (m_connection.is_closed())
            return;
        for (const QString &session : op.sessions) {
            if (!m_connection.session_failed(session))
                m_connection.send_oneway(session, QStringLiteral("Runtime.releaseObjectGroup"),
                    { { QStringLiteral("objectGroup"), op.group } });
        }
    };
    try {
        if (!m_closed_reason.isEmpty())
            throw OperationFailure(m_closed_reason);
        if constexpr (std::is_void_v<decltype(body(op))>) {
            body(op);
            release();
        } else {
            auto result = body(op);
            release();
            return result;
        }
    } catch (const DeadlineExceeded &) {
        release();
        throw automation::AutomationTimeout(op.log.timeout_message(name, op.timeout_ms));
    } catch (const OperationFailure &failure) {
        release();
        throw automation::AutomationError(op.log.failure_message(name, failure.text()));
    } catch (const ContextLost &lost) {
        release();
        throw automation::AutomationError(op.log.failure_message(name, lost.reason()));
    } catch (const ProtocolError &error) {
        release();
        throw automation::AutomationError(op.log.failure_message(name, error.message()));
    }
}

QJsonObject CdpPage::call(Operation &op, const QString &session, const QString &method, const QJsonObject &params)
{
    try {
        return m_connection.call(session, method, params, op.deadline);
    } catch (const ProtocolError &error) {
        if (is_context_lost_message(error.message()))
            throw ContextLost(error.message());
        throw;
    }
}

ProtocolCommand CdpPage::engine_command(Operation &op, const EngineCall &call)
{
    QJsonArray args = call.args;
    args.prepend(value_arg(call.method));
    op.sessions.insert(call.frame->session);
    return ProtocolCommand { QStringLiteral("Runtime.callFunctionOn"),
        {
            { QStringLiteral("objectId"), call.frame->engine },
            { QStringLiteral("functionDeclaration"), engine_function },
            { QStringLiteral("arguments"), args },
            { QStringLiteral("returnByValue"), call.by_value },
            { QStringLiteral("awaitPromise"), call.await_promise },
            { QStringLiteral("objectGroup"), op.group },
        },
        call.frame->session };
}

QJsonObject CdpPage::engine_result(const QJsonObject &reply)
{
    if (reply.contains(QStringLiteral("exceptionDetails"))) {
        const QString text = exception_text(reply.value(QStringLiteral("exceptionDetails")).toObject());
        if (is_context_lost_message(text))
            throw ContextLost(text);
        throw OperationFailure(text);
    }
    return reply.value(QStringLiteral("result")).toObject();
}

QJsonObject CdpPage::engine_call(
    Operation &op, const FrameHandle &frame, const QString &method, QJsonArray args, bool by_value, bool await_promise)
{
    const ProtocolCommand command = engine_command(op, { &frame, method, std::move(args), by_value, await_promise });
    try {
        return engine_result(call(op, command.session, command.method, command.params));
    } catch (const ContextLost &) {
        m_tracker.forget_context(FrameTracker::context_key(frame.session, frame.context_id));
        throw;
    }
}

std::vector<QJsonObject> CdpPage::engine_batch(Operation &op, const std::vector<EngineCall> &calls)
{
    std::vector<ProtocolCommand> commands;
    for (const EngineCall &engine_call : calls)
        commands.push_back(engine_command(op, engine_call));
    auto forget = [&] {
        for (const EngineCall &engine_call : calls)
            m_tracker.forget_context(
                FrameTracker::context_key(engine_call.frame->session, engine_call.frame->context_id));
    };
    std::vector<QJsonObject> replies;
    try {
        replies = m_connection.call_batch(commands.front().session, commands, op.deadline);
    } catch (const ProtocolError &error) {
        if (is_context_lost_message(error.message())) {
            forget();
            throw ContextLost(error.message());
        }
        throw;
    }
    std::vector<QJsonObject> results;
    try {
        for (const QJsonObject &reply : replies)
            results.push_back(engine_result(reply));
    } catch (const ContextLost &) {
        forget();
        throw;
    }
    return results;
}

CdpPage::FrameHandle CdpPage::frame_handle(Operation &op, const QString &frame_id)
{
    FrameRecord *frame = m_tracker.frame(frame_id);
    if (!frame)
        throw ContextLost(QStringLiteral("frame was detached"));
    if (frame->utility_context.isEmpty()) {
        try {
            m_connection.wait_until(
                [&] {
                    FrameRecord *current = m_tracker.frame(frame_id);
                    return !current || !current->utility_context.isEmpty();
                },
                op.deadline.capped_ms(30));
        } catch (const DeadlineExceeded &) {
            if (op.deadline.passed())
                throw;
        }
        frame = m_tracker.frame(frame_id);
        if (!frame)
            throw ContextLost(QStringLiteral("frame was detached"));
    }
    if (frame->utility_context.isEmpty()) {
        // A world made in a frame's initial document is carried into the next one without a new
        // creation event; asking for it again returns the existing one.
        const QString session = frame->session;
        const QString loader = frame->loader_id;
        const QJsonObject world = call(op, session, QStringLiteral("Page.createIsolatedWorld"),
            { { QStringLiteral("frameId"), frame_id }, { QStringLiteral("worldName"), utility_world_name },
                { QStringLiteral("grantUniveralAccess"), true } });
        if (!m_tracker.frame(frame_id))
            throw ContextLost(QStringLiteral("frame was detached"));
        // The world may belong to the document that was replaced while we asked.
        if (m_tracker.frame(frame_id)->loader_id != loader)
            throw ContextLost(QStringLiteral("Execution context was destroyed"));
        m_tracker.add_context(session, world.value(QStringLiteral("executionContextId")).toInt(), frame_id, true);
        frame = m_tracker.frame(frame_id);
    }
    const QString key = frame->utility_context;
    ExecutionContextRecord *context = m_tracker.context(key);
    if (!context)
        throw ContextLost(QStringLiteral("Execution context was destroyed"));
    if (context->engine_object_id.isEmpty()) {
        if (m_engine_source.isEmpty())
            throw OperationFailure(QStringLiteral("Internal error: this build carries no selector engine."));
        const QString session = context->session;
        const int id = context->id;
        QJsonObject reply;
        try {
            reply = call(op, session, QStringLiteral("Runtime.evaluate"),
                { { QStringLiteral("expression"), m_engine_source }, { QStringLiteral("contextId"), id },
                    { QStringLiteral("returnByValue"), false } });
        } catch (const ContextLost &) {
            m_tracker.forget_context(key);
            throw;
        }
        if (reply.contains(QStringLiteral("exceptionDetails"))) {
            const QString text = exception_text(reply.value(QStringLiteral("exceptionDetails")).toObject());
            if (is_context_lost_message(text))
                throw ContextLost(text);
            throw OperationFailure(QStringLiteral("Internal error: the selector engine failed to load: ") + text);
        }
        context = m_tracker.context(key);
        if (!context)
            throw ContextLost(QStringLiteral("Execution context was destroyed"));
        context->engine_object_id
            = reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("objectId")).toString();
    }
    return FrameHandle { frame_id, context->session, context->id, context->engine_object_id };
}

std::optional<CdpPage::ElementHandle> CdpPage::query_one(Operation &op, const FrameHandle &frame,
    const ElementQuery &query, const QString &description, const QJsonObject &options, bool want_handle)
{
    // The handle call reads what the resolve call just found; the renderer runs the two in order.
    std::vector<EngineCall> calls { { &frame, QStringLiteral("resolve"),
        { value_arg(query_chain(query)), value_arg(options) }, true,
        options.value(QStringLiteral("stable")).toBool() } };
    if (want_handle)
        calls.push_back({ &frame, QStringLiteral("takeResolved"), {}, false });
    const std::vector<QJsonObject> results = engine_batch(op, calls);
    const QJsonObject summary = results[0].value(QStringLiteral("value")).toObject();
    const int count = summary.value(QStringLiteral("count")).toInt();
    const QJsonArray previews = summary.value(QStringLiteral("previews")).toArray();
    if (count == 0)
        return std::nullopt;
    if (count > 1) {
        QString text = QStringLiteral("strict mode violation: %1 resolved to %2 elements:").arg(description).arg(count);
        for (int i = 0; i < previews.size() && i < 10; ++i)
            text += QStringLiteral("\n    %1) %2").arg(i + 1).arg(previews.at(i).toString());
        if (count > 10)
            text += QStringLiteral("\n    ...");
        throw OperationFailure(text);
    }
    return ElementHandle { frame, want_handle ? results[1].value(QStringLiteral("objectId")).toString() : QString(),
        previews.at(0).toString(), summary };
}

std::optional<CdpPage::FrameHandle> CdpPage::resolve_frame(
    Operation &op, const FramePath &path, std::vector<FrameHandle> *frames, std::vector<ElementHandle> *owners)
{
    FrameHandle current = frame_handle(op, m_tracker.main_frame_id());
    if (frames)
        frames->push_back(current);
    FramePath prefix;
    for (const ElementQuery &owner_query : path.owners) {
        const std::optional<ElementHandle> owner = query_one(
            op, current, owner_query, describe(prefix, owner_query), { { QStringLiteral("frameOwner"), true } }, true);
        if (!owner)
            return std::nullopt;
        if (!owner->details.value(QStringLiteral("frameOwner")).toBool())
            throw OperationFailure(QStringLiteral("%1 resolved to %2, <iframe> was expected")
                                       .arg(describe(prefix, owner_query), owner->preview));
        const QJsonObject node = call(op, current.session, QStringLiteral("DOM.describeNode"),
            { { QStringLiteral("objectId"), owner->object_id }, { QStringLiteral("depth"), 0 } })
                                     .value(QStringLiteral("node"))
                                     .toObject();
        const QString frame_id = node.value(QStringLiteral("frameId")).toString();
        if (frame_id.isEmpty() || !m_tracker.frame(frame_id))
            return std::nullopt;
        if (owners)
            owners->push_back(*owner);
        current = frame_handle(op, frame_id);
        if (frames)
            frames->push_back(current);
        prefix = prefix.child(owner_query);
    }
    return current;
}

std::optional<CdpPage::Target> CdpPage::resolve(
    Operation &op, const FramePath &path, const ElementQuery &query, const QJsonObject &options, bool want_handle)
{
    Target target;
    const std::optional<FrameHandle> frame = resolve_frame(op, path, &target.frames, &target.owners);
    if (!frame)
        return std::nullopt;
    std::optional<ElementHandle> element = query_one(op, *frame, query, describe(path, query), options, want_handle);
    if (!element)
        return std::nullopt;
    target.element = *element;
    target.fresh_states = options.contains(QStringLiteral("states"));
    return target;
}

void CdpPage::sleep(Operation &op, int ms)
{
    try {
        m_connection.wait_until([] { return false; }, op.deadline.capped_ms(ms));
    } catch (const DeadlineExceeded &) {
        if (op.deadline.passed())
            throw;
    }
}

void CdpPage::poll(Operation &op, const std::function<bool()> &attempt)
{
    const std::vector<int> delays = resolution_delays(op.timeout_ms);
    for (std::size_t i = 0;; ++i) {
        const int delay = delays[std::min(i, delays.size() - 1)];
        if (delay > 0)
            sleep(op, delay);
        try {
            if (attempt())
                return;
        } catch (const ContextLost &) { }
        if (op.deadline.passed())
            throw DeadlineExceeded();
    }
}

CdpPage::Target CdpPage::poll_resolve(
    Operation &op, const FramePath &path, const ElementQuery &query, const QJsonObject &options)
{
    std::optional<Target> target;
    poll(op, [&] {
        target = resolve(op, path, query, options);
        return target.has_value();
    });
    op.log.add(QStringLiteral("locator resolved to ") + target->element.preview, 1);
    return *target;
}

// Session set-up ------------------------------------------------------------------------------

void CdpPage::initialize()
{
    const Deadline deadline = Deadline::after_ms(30000);
    try {
        const std::vector<QJsonObject> first = m_connection.call_batch(m_session_id,
            { { QStringLiteral("Page.enable"), {} }, { QStringLiteral("Page.getFrameTree"), {} } }, deadline);
        m_tracker.seed(m_session_id, first[1].value(QStringLiteral("frameTree")).toObject());
        const QJsonObject world { { QStringLiteral("source"), QString() },
            { QStringLiteral("worldName"), utility_world_name } };
        std::vector<ProtocolCommand> setup {
            { QStringLiteral("Page.setLifecycleEventsEnabled"), { { QStringLiteral("enabled"), true } } },
            { QStringLiteral("Runtime.enable"), {} },
            { QStringLiteral("Page.addScriptToEvaluateOnNewDocument"), world },
        };
        std::vector<QString> frame_ids;
        for (const FrameRecord *frame : m_tracker.frames()) {
            frame_ids.push_back(frame->id);
            setup.push_back({ QStringLiteral("Page.createIsolatedWorld"),
                { { QStringLiteral("frameId"), frame->id }, { QStringLiteral("worldName"), utility_world_name },
                    { QStringLiteral("grantUniveralAccess"), true } } });
        }
        setup.push_back({ QStringLiteral("Target.setAutoAttach"),
            { { QStringLiteral("autoAttach"), true }, { QStringLiteral("waitForDebuggerOnStart"), true },
                { QStringLiteral("flatten"), true } } });
        setup.push_back({ QStringLiteral("Target.getTargetInfo"), {} });
        setup.push_back(
            { QStringLiteral("Emulation.setFocusEmulationEnabled"), { { QStringLiteral("enabled"), true } } });
        setup.push_back({ QStringLiteral("Runtime.runIfWaitingForDebugger"), {} });
        const std::vector<QJsonObject> replies = m_connection.call_batch(m_session_id, setup, deadline);
        for (std::size_t i = 0; i < frame_ids.size(); ++i) {
            if (m_tracker.frame(frame_ids[i]) && m_tracker.frame(frame_ids[i])->utility_context.isEmpty())
                m_tracker.add_context(m_session_id, replies[3 + i].value(QStringLiteral("executionContextId")).toInt(),
                    frame_ids[i], true);
        }
    } catch (const DeadlineExceeded &) {
        throw automation::AutomationError(QStringLiteral("new_page: the page did not answer its set-up in time."));
    } catch (const ProtocolError &error) {
        QString text = error.message();
        if (text.contains(QLatin1String("DeveloperToolsAvailability"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("policy"), Qt::CaseInsensitive))
            text += QStringLiteral(" (developer tools may be blocked by the DeveloperToolsAvailability policy)");
        throw automation::AutomationError(QStringLiteral("new_page: ") + text);
    } catch (const OperationFailure &failure) {
        throw automation::AutomationError(QStringLiteral("new_page: ") + failure.text());
    }
}

void CdpPage::attach_child(const ProtocolEvent &event)
{
    const QString child = event.params.value(QStringLiteral("sessionId")).toString();
    const QJsonObject info = event.params.value(QStringLiteral("targetInfo")).toObject();
    const bool waiting = event.params.value(QStringLiteral("waitingForDebugger")).toBool();
    if (info.value(QStringLiteral("type")).toString() == QLatin1String("iframe")) {
        m_sessions.insert(child);
        m_tracker.set_session(info.value(QStringLiteral("targetId")).toString(), child);
        m_connection.send_oneway(child, QStringLiteral("Page.enable"));
        m_connection.send_oneway(
            child, QStringLiteral("Page.setLifecycleEventsEnabled"), { { QStringLiteral("enabled"), true } });
        m_connection.send_oneway(child, QStringLiteral("Runtime.enable"));
        m_connection.send_oneway(child, QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
            { { QStringLiteral("source"), QString() }, { QStringLiteral("worldName"), utility_world_name } });
        m_connection.send_oneway(child, QStringLiteral("Target.setAutoAttach"),
            { { QStringLiteral("autoAttach"), true }, { QStringLiteral("waitForDebuggerOnStart"), true },
                { QStringLiteral("flatten"), true } });
        m_connection.send_oneway(
            child, QStringLiteral("Emulation.setFocusEmulationEnabled"), { { QStringLiteral("enabled"), true } });
    }
    if (waiting)
        m_connection.send_oneway(child, QStringLiteral("Runtime.runIfWaitingForDebugger"));
}

void CdpPage::handle_event(const ProtocolEvent &event)
{
    const QString &method = event.method;
    if (method == QLatin1String("Page.frameNavigated")) {
        const QJsonObject frame = event.params.value(QStringLiteral("frame")).toObject();
        if (frame.value(QStringLiteral("parentId")).toString().isEmpty())
            m_main_commits.push_back(frame.value(QStringLiteral("loaderId")).toString());
    }
    if (m_tracker.apply(event))
        return;
    if (method == QLatin1String("Page.javascriptDialogOpening")) {
        ++m_open_dialogs;
        handle_dialog(event);
    } else if (method == QLatin1String("Page.javascriptDialogClosed")) {
        m_open_dialogs = std::max(0, m_open_dialogs - 1);
    } else if (method == QLatin1String("Target.attachedToTarget")) {
        attach_child(event);
    } else if (method == QLatin1String("Target.detachedFromTarget")) {
        const QString child = event.params.value(QStringLiteral("sessionId")).toString();
        m_connection.fail_session(child, QStringLiteral("Target closed."));
        m_tracker.drop_session(child);
        m_sessions.erase(child);
    } else if (method == QLatin1String("Inspector.targetCrashed")) {
        m_connection.fail_session(event.session, QStringLiteral("Page crashed."));
        if (event.session == m_session_id)
            mark_closed(QStringLiteral("Page crashed."));
    } else if (method == QLatin1String("Inspector.detached")) {
        const QString reason
            = QStringLiteral("Target detached: %1.").arg(event.params.value(QStringLiteral("reason")).toString());
        m_connection.fail_session(event.session, reason);
        if (event.session == m_session_id)
            mark_closed(reason);
    }
}

void CdpPage::handle_dialog(const ProtocolEvent &event)
{
    const QJsonObject &params = event.params;
    CdpDialog dialog(params.value(QStringLiteral("type")).toString(),
        params.value(QStringLiteral("message")).toString(), params.value(QStringLiteral("defaultPrompt")).toString(),
        params.value(QStringLiteral("frameId")).toString());
    const bool is_beforeunload = dialog.type() == QLatin1String("beforeunload");
    if (m_dialog_handler) {
        try {
            m_dialog_handler(dialog);
        } catch (...) {
            // A dialog is never left open, whatever the handler did.
        }
    } else if (is_beforeunload) {
        dialog.accept();
    }
    QJsonObject answer { { QStringLiteral("accept"), dialog.decided() && dialog.accepted() } };
    if (dialog.accepted() && dialog.type() == QLatin1String("prompt"))
        answer.insert(QStringLiteral("promptText"), dialog.prompt_text());
    if (is_beforeunload && !dialog.accepted() && dialog.frame_id() == m_tracker.main_frame_id())
        m_beforeunload_dismissed = true;
    m_connection.send_oneway(m_session_id, QStringLiteral("Page.handleJavaScriptDialog"), answer);
}

void CdpPage::on_dialog(automation::DialogHandler handler)
{
    m_dialog_handler = std::move(handler);
}

// Navigation ----------------------------------------------------------------------------------

void CdpPage::navigate(const QString &url, automation::LoadState state, TimeoutMs timeout_ms)
{
    run_operation(QStringLiteral("navigate"), timeout_ms, [&](Operation &op) {
        const QString lifecycle
            = state == automation::LoadState::Load ? QStringLiteral("load") : QStringLiteral("DOMContentLoaded");
        op.log.add(QStringLiteral("navigating to \"%1\", waiting until \"%2\"")
                       .arg(url,
                           state == automation::LoadState::Load ? QStringLiteral("load")
                                                                : QStringLiteral("domcontentloaded")));
        const QString main = m_tracker.main_frame_id();
        m_main_commits.clear();
        m_beforeunload_dismissed = false;
        const quint64 mark = m_tracker.sequence();
        const QJsonObject reply
            = call(op, m_session_id, QStringLiteral("Page.navigate"), { { QStringLiteral("url"), url } });
        if (m_beforeunload_dismissed) {
            // Let the browser finish closing the dialog, or it aborts the next navigation at once.
            try {
                m_connection.wait_until([&] { return m_open_dialogs == 0; }, op.deadline.capped_ms(2000));
            } catch (const DeadlineExceeded &) { }
            throw OperationFailure(QStringLiteral("navigation cancelled by beforeunload dialog"));
        }
        const QString error_text = reply.value(QStringLiteral("errorText")).toString();
        if (!error_text.isEmpty())
            throw OperationFailure(QStringLiteral("%1 at %2").arg(error_text, url));
        if (reply.value(QStringLiteral("isDownload")).toBool())
            throw OperationFailure(QStringLiteral("Download is starting"));
        const QString loader = reply.value(QStringLiteral("loaderId")).toString();
        if (loader.isEmpty()) {
            m_connection.wait_until(
                [&] {
                    const FrameRecord *frame = m_tracker.frame(main);
                    return !frame || frame->settled_navigation > mark;
                },
                op.deadline);
            return;
        }
        // Our document may commit after the reply; only a later commit of another one interrupts it.
        const std::size_t commits_at_reply = m_main_commits.size();
        auto ours
            = [&] { return std::find(m_main_commits.begin(), m_main_commits.end(), loader) != m_main_commits.end(); };
        m_connection.wait_until([&] { return ours() || m_main_commits.size() > commits_at_reply; }, op.deadline);
        if (!ours()) {
            const FrameRecord *frame = m_tracker.frame(main);
            throw OperationFailure(QStringLiteral("Navigation to \"%1\" is interrupted by another navigation to \"%2\"")
                                       .arg(url, frame ? frame->url : QString()));
        }
        m_connection.wait_until(
            [&] {
                const FrameRecord *frame = m_tracker.frame(m_tracker.main_frame_id());
                if (!frame)
                    throw OperationFailure(QStringLiteral("Target closed."));
                return frame->lifecycle.count(lifecycle) > 0;
            },
            op.deadline);
    });
}

bool CdpPage::wait_for_pending_main_navigation(Operation &op)
{
    auto settled = [&] {
        const FrameRecord *main = m_tracker.frame(m_tracker.main_frame_id());
        return !main || main->requested_navigation <= main->settled_navigation;
    };
    if (settled())
        return false;
    m_connection.wait_until(settled, op.deadline);
    return true;
}

void CdpPage::wait_for_click_navigations(Operation &op, quint64 mark)
{
    call(op, m_session_id, QStringLiteral("Page.enable"));
    std::vector<QString> requested;
    for (const FrameRecord *frame : m_tracker.frames()) {
        if (frame->requested_navigation > mark)
            requested.push_back(frame->id);
    }
    if (requested.empty())
        return;
    op.log.add(QStringLiteral("waiting for scheduled navigations to finish"));
    m_connection.wait_until(
        [&] {
            for (const QString &id : requested) {
                const FrameRecord *frame = m_tracker.frame(id);
                if (frame && frame->settled_navigation < frame->requested_navigation)
                    return false;
            }
            return true;
        },
        op.deadline);
    for (const QString &id : requested) {
        if (const FrameRecord *frame = m_tracker.frame(id); frame && frame->committed > mark)
            op.log.add(QStringLiteral("navigated to \"%1\"").arg(frame->url), 1);
    }
    op.log.add(QStringLiteral("navigations have finished"));
}

// Actions -------------------------------------------------------------------------------------

CdpPage::Attempt CdpPage::click_attempt(
    Operation &op, const Target &target, int attempt, bool &input_sent, quint64 &mark)
{
    const ElementHandle &element = target.element;
    const QJsonArray element_arg { object_arg(element.object_id) };
    op.log.add(QStringLiteral("waiting for element to be visible, enabled and stable"), 1);
    // Stability first, then the other states; right after a resolution they came with it.
    QString stable;
    QJsonValue checked;
    if (target.fresh_states) {
        stable = element.details.value(QStringLiteral("stable")).toString();
        checked = element.details.value(QStringLiteral("states"));
    } else {
        const std::vector<QJsonObject> states = engine_batch(op,
            { { &element.frame, QStringLiteral("waitForStable"), element_arg, true, true },
                { &element.frame, QStringLiteral("checkStates"),
                    { object_arg(element.object_id), value_arg(click_states()) }, true } });
        stable = states[0].value(QStringLiteral("value")).toString();
        checked = states[1].value(QStringLiteral("value"));
    }
    if (stable == QLatin1String("notconnected") || checked.toString() == QLatin1String("notconnected"))
        return Attempt::Detached;
    if (stable != QLatin1String("done")) {
        op.log.add(QStringLiteral("element is not stable"), 1);
        return Attempt::Retry;
    }
    if (checked.isObject()) {
        op.log.add(
            QStringLiteral("element is not ") + checked.toObject().value(QStringLiteral("missing")).toString(), 1);
        return Attempt::Retry;
    }
    op.log.add(QStringLiteral("element is visible, enabled and stable"), 1);

    // Scroll, then measure: the quads, the top viewport and each frame owner's content offset, in one round trip.
    op.log.add(QStringLiteral("scrolling into view if needed"), 1);
    std::vector<ProtocolCommand> commands;
    if (attempt % 4 == 0)
        commands.emplace_back(QStringLiteral("DOM.scrollIntoViewIfNeeded"),
            QJsonObject { { QStringLiteral("objectId"), element.object_id } }, element.frame.session);
    else
        commands.push_back(engine_command(op,
            { &element.frame, QStringLiteral("scrollIntoViewVariant"),
                { object_arg(element.object_id), value_arg(attempt) }, true }));
    commands.emplace_back(QStringLiteral("DOM.getContentQuads"),
        QJsonObject { { QStringLiteral("objectId"), element.object_id } }, element.frame.session);
    commands.push_back(engine_command(op, { &target.frames.front(), QStringLiteral("viewportSize"), {}, true }));
    for (std::size_t level = 0; level < target.owners.size(); ++level)
        commands.push_back(engine_command(op,
            { &target.frames[level], QStringLiteral("frameOwnerContentOffset"),
                { object_arg(target.owners[level].object_id) }, true }));
    // An out-of-process frame scrolls its ancestors through the browser, after its own reply and while the
    // other processes go on: measure only once the scroll has landed and the top document has drawn it.
    bool out_of_process = false;
    for (std::size_t level = 1; level < target.frames.size(); ++level)
        out_of_process = out_of_process || target.frames[level].session != target.frames[level - 1].session;
    std::vector<QJsonObject> measured;
    try {
        if (out_of_process) {
            measured = m_connection.call_batch(element.frame.session, { commands.front() }, op.deadline);
            engine_call(
                op, target.frames.front(), QStringLiteral("afterAnimationFrames"), { value_arg(2) }, true, true);
            const std::vector<QJsonObject> rest = m_connection.call_batch(
                element.frame.session, std::vector<ProtocolCommand>(commands.begin() + 1, commands.end()), op.deadline);
            measured.insert(measured.end(), rest.begin(), rest.end());
        } else {
            measured = m_connection.call_batch(element.frame.session, commands, op.deadline);
        }
    } catch (const ProtocolError &error) {
        const QString &text = error.message();
        if (text.contains(QLatin1String("Node does not have a layout object"))
            || text.contains(QLatin1String("Could not compute content quads"))) {
            op.log.add(QStringLiteral("element is not visible"), 1);
            return Attempt::Retry;
        }
        if (text.contains(QLatin1String("Node is detached from document")))
            return Attempt::Detached;
        if (is_context_lost_message(text))
            throw ContextLost(text);
        throw;
    }
    if (attempt % 4 != 0
        && engine_result(measured[0]).value(QStringLiteral("value")).toString() == QLatin1String("notconnected"))
        return Attempt::Detached;
    op.log.add(QStringLiteral("done scrolling"), 1);

    const QJsonArray quads = measured[1].value(QStringLiteral("quads")).toArray();
    if (quads.isEmpty()) {
        op.log.add(QStringLiteral("element is not visible"), 1);
        return Attempt::Retry;
    }
    const QJsonObject viewport = engine_result(measured[2]).value(QStringLiteral("value")).toObject();
    const double width = viewport.value(QStringLiteral("width")).toDouble();
    const double height = viewport.value(QStringLiteral("height")).toDouble();
    // Quads of a same-process frame are already in the top viewport; those of an out-of-process frame
    // are in its own, which sits at its owners' content offsets.
    double shift_x = 0, shift_y = 0;
    for (std::size_t level = target.frames.size() - 1; level > 0; --level) {
        if (target.frames[level].session == target.frames[level - 1].session)
            continue;
        for (std::size_t above = 0; above < level; ++above) {
            const QJsonObject offset = engine_result(measured[3 + above]).value(QStringLiteral("value")).toObject();
            shift_x += offset.value(QStringLiteral("x")).toDouble();
            shift_y += offset.value(QStringLiteral("y")).toDouble();
        }
        break;
    }
    std::optional<std::pair<double, double>> point;
    for (const QJsonValue quad_value : quads) {
        const QJsonArray quad = quad_value.toArray();
        if (quad.size() != 8)
            continue;
        double xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            xs[i] = std::clamp(quad.at(2 * i).toDouble() + shift_x, 0.0, width);
            ys[i] = std::clamp(quad.at(2 * i + 1).toDouble() + shift_y, 0.0, height);
        }
        double area = 0;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            area += (xs[i] * ys[j] - xs[j] * ys[i]) / 2;
        }
        if (std::abs(area) <= 0.99)
            continue;
        point = std::make_pair(
            truncate2((xs[0] + xs[1] + xs[2] + xs[3]) / 4), truncate2((ys[0] + ys[1] + ys[2] + ys[3]) / 4));
        break;
    }
    if (!point) {
        op.log.add(QStringLiteral("element is outside of the viewport"), 1);
        return Attempt::Retry;
    }

    // Hit-target check at every frame level, the point translated into each document.
    std::vector<EngineCall> hits;
    double x = point->first, y = point->second;
    for (std::size_t level = 0; level < target.frames.size(); ++level) {
        const bool last = level + 1 == target.frames.size();
        const ElementHandle &next = last ? element : target.owners[level];
        hits.push_back({ &target.frames[level], QStringLiteral("expectHitTarget"),
            { value_arg(QJsonObject { { QStringLiteral("x"), x }, { QStringLiteral("y"), y } }),
                object_arg(next.object_id), value_arg(last) },
            true });
        if (!last) {
            const QJsonObject offset = engine_result(measured[3 + level]).value(QStringLiteral("value")).toObject();
            x -= offset.value(QStringLiteral("x")).toDouble();
            y -= offset.value(QStringLiteral("y")).toDouble();
        }
    }
    for (const QJsonObject &result : engine_batch(op, hits)) {
        const QString hit = result.value(QStringLiteral("value")).toString();
        if (hit == QLatin1String("notconnected"))
            return Attempt::Detached;
        if (hit != QLatin1String("done")) {
            op.log.add(hit, 1);
            return Attempt::Retry;
        }
    }

    op.log.add(QStringLiteral("performing click action"), 1);
    const QJsonObject base { { QStringLiteral("x"), point->first }, { QStringLiteral("y"), point->second },
        { QStringLiteral("modifiers"), 0 } };
    QJsonObject moved = base, pressed = base, released = base;
    moved.insert(QStringLiteral("type"), QStringLiteral("mouseMoved"));
    moved.insert(QStringLiteral("button"), QStringLiteral("none"));
    moved.insert(QStringLiteral("buttons"), 0);
    pressed.insert(QStringLiteral("type"), QStringLiteral("mousePressed"));
    pressed.insert(QStringLiteral("button"), QStringLiteral("left"));
    pressed.insert(QStringLiteral("buttons"), 1);
    pressed.insert(QStringLiteral("clickCount"), 1);
    released.insert(QStringLiteral("type"), QStringLiteral("mouseReleased"));
    released.insert(QStringLiteral("button"), QStringLiteral("left"));
    released.insert(QStringLiteral("buttons"), 0);
    released.insert(QStringLiteral("clickCount"), 1);
    mark = m_tracker.sequence();
    input_sent = true;
    m_connection.call_batch(m_session_id,
        { { QStringLiteral("Input.dispatchMouseEvent"), moved },
            { QStringLiteral("Input.dispatchMouseEvent"), pressed },
            { QStringLiteral("Input.dispatchMouseEvent"), released } },
        op.deadline);
    op.log.add(QStringLiteral("click action done"), 1);
    return Attempt::Done;
}

void CdpPage::begin_attempt(Operation &op, const QString &action, int attempt)
{
    op.log.add((attempt == 0 ? QStringLiteral("attempting ") : QStringLiteral("retrying ")) + action
        + QStringLiteral(" action"));
    if (attempt > 0) {
        const int delay = action_delays[std::min<std::size_t>(attempt, std::size(action_delays) - 1)];
        if (delay > 0) {
            op.log.add(QStringLiteral("waiting %1ms").arg(delay), 1);
            sleep(op, delay);
        }
    }
    if (op.deadline.passed())
        throw DeadlineExceeded();
}

void CdpPage::pointer_action(
    Operation &op, const FramePath &path, const ElementQuery &query, Target target, bool wait_navigations)
{
    std::optional<Target> current = std::move(target);
    for (int attempt = 0;; ++attempt) {
        begin_attempt(op, QStringLiteral("click"), attempt);
        if (wait_for_pending_main_navigation(op) && current)
            current->fresh_states = false;
        if (!current)
            current = poll_resolve(op, path, query, click_resolve_options());
        bool input_sent = false;
        quint64 mark = 0;
        Attempt result;
        try {
            result = click_attempt(op, *current, attempt, input_sent, mark);
            current->fresh_states = false;
        } catch (const ContextLost &) {
            if (input_sent)
                return; // our input made the document go away: the click happened
            result = Attempt::Detached;
        }
        if (result == Attempt::Done) {
            if (wait_navigations)
                wait_for_click_navigations(op, mark);
            return;
        }
        if (result == Attempt::Detached) {
            op.log.add(QStringLiteral("element was detached from the DOM, retrying"), 1);
            current.reset();
        }
    }
}

void CdpPage::click(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    run_operation(QStringLiteral("click"), timeout_ms, [&](Operation &op) {
        op.log.add(QStringLiteral("waiting for ") + describe(frame, query));
        pointer_action(op, frame, query, poll_resolve(op, frame, query, click_resolve_options()), true);
    });
}

void CdpPage::check(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    run_operation(QStringLiteral("check"), timeout_ms, [&](Operation &op) {
        op.log.add(QStringLiteral("waiting for ") + describe(frame, query));
        std::optional<Target> target;
        bool checked = false;
        const QJsonObject read_checked { { QStringLiteral("readChecked"), true } };
        poll(op, [&] {
            target = resolve(op, frame, query, read_checked);
            if (!target)
                return false;
            checked = target->element.details.value(QStringLiteral("checked")).toBool();
            return true;
        });
        op.log.add(QStringLiteral("locator resolved to ") + target->element.preview, 1);
        if (checked)
            return;
        pointer_action(op, frame, query, *target, false);
        poll(op, [&] {
            const std::optional<Target> after = resolve(op, frame, query, read_checked, false);
            if (!after)
                return false;
            checked = after->element.details.value(QStringLiteral("checked")).toBool();
            return true;
        });
        if (!checked)
            throw OperationFailure(QStringLiteral("Clicking the checkbox did not change its state"));
    });
}

void CdpPage::fill(const FramePath &frame, const ElementQuery &query, const QString &value, TimeoutMs timeout_ms)
{
    run_operation(QStringLiteral("fill"), timeout_ms, [&](Operation &op) {
        op.log.add(QStringLiteral("waiting for ") + describe(frame, query));
        // The first attempt's prepareFill runs with the resolution.
        const QJsonObject prepare { { QStringLiteral("fillValue"), value } };
        std::optional<Target> target = poll_resolve(op, frame, query, prepare);
        bool fresh = true;
        for (int attempt = 0;; ++attempt) {
            begin_attempt(op, QStringLiteral("fill"), attempt);
            if (wait_for_pending_main_navigation(op))
                fresh = false;
            if (!target) {
                target = poll_resolve(op, frame, query, prepare);
                fresh = true;
            }
            bool input_sent = false;
            bool detached = false;
            try {
                // prepareFill checks visible, enabled and editable itself before it selects the content.
                op.log.add(QStringLiteral("waiting for element to be visible, enabled and editable"), 1);
                if (!detached) {
                    const QJsonObject &details = target->element.details;
                    if (fresh && details.contains(QStringLiteral("prepareError")))
                        throw OperationFailure(details.value(QStringLiteral("prepareError")).toString());
                    const QJsonValue prepared = fresh
                        ? details.value(QStringLiteral("prepared"))
                        : engine_call(op, target->element.frame, QStringLiteral("prepareFill"),
                            { object_arg(target->element.object_id), value_arg(value) }, true)
                              .value(QStringLiteral("value"));
                    fresh = false;
                    if (prepared.isObject()) {
                        op.log.add(QStringLiteral("element is not ")
                                + prepared.toObject().value(QStringLiteral("missing")).toString(),
                            1);
                        continue;
                    }
                    if (prepared.toString() == QLatin1String("notconnected")) {
                        detached = true;
                    } else {
                        op.log.add(QStringLiteral("element is visible, enabled and editable"), 1);
                        if (prepared.toString() == QLatin1String("done"))
                            return;
                        input_sent = true;
                        if (value.isEmpty()) {
                            dispatch_keys(op, key_press_events(QStringLiteral("Delete")));
                        } else {
                            m_connection.call(m_session_id, QStringLiteral("Input.insertText"),
                                { { QStringLiteral("text"), value } }, op.deadline);
                        }
                        return;
                    }
                }
            } catch (const ContextLost &) {
                if (input_sent)
                    return;
                detached = true;
            }
            if (detached) {
                op.log.add(QStringLiteral("element was detached from the DOM, retrying"), 1);
                target.reset();
            }
        }
    });
}

void CdpPage::dispatch_keys(Operation &op, const std::vector<QJsonObject> &events)
{
    std::vector<ProtocolCommand> commands;
    for (const QJsonObject &event : events)
        commands.push_back({ QStringLiteral("Input.dispatchKeyEvent"), event });
    m_connection.call_batch(m_session_id, commands, op.deadline);
}

void CdpPage::press(const QString &key, TimeoutMs timeout_ms)
{
    run_operation(QStringLiteral("press"), timeout_ms, [&](Operation &op) {
        std::vector<QJsonObject> events;
        try {
            events = key_press_events(key);
        } catch (const std::invalid_argument &error) {
            throw OperationFailure(QString::fromUtf8(error.what()));
        }
        wait_for_pending_main_navigation(op);
        dispatch_keys(op, events);
    });
}

// Reads and waits -----------------------------------------------------------------------------

void CdpPage::wait_for_visibility(
    const QString &name, const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    run_operation(name, timeout_ms, [&](Operation &op) {
        op.log.add(QStringLiteral("waiting for %1 to be visible").arg(describe(frame, query)));
        poll(op, [&] {
            const std::optional<Target> target
                = resolve(op, frame, query, { { QStringLiteral("visible"), true } }, false);
            if (!target)
                return false;
            const bool visible = target->element.details.value(QStringLiteral("visible")).toBool();
            op.log.add(
                QStringLiteral("locator resolved to %1 %2")
                    .arg(visible ? QStringLiteral("visible") : QStringLiteral("hidden"), target->element.preview),
                1);
            return visible;
        });
    });
}

void CdpPage::wait_for(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    wait_for_visibility(QStringLiteral("wait_for"), frame, query, timeout_ms);
}

void CdpPage::wait_until_visible(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    wait_for_visibility(QStringLiteral("wait_until_visible"), frame, query, timeout_ms);
}

QString CdpPage::input_value(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    return run_operation(QStringLiteral("input_value"), timeout_ms, [&](Operation &op) {
        op.log.add(QStringLiteral("waiting for ") + describe(frame, query));
        QString value;
        bool logged = false;
        poll(op, [&] {
            const std::optional<Target> target
                = resolve(op, frame, query, { { QStringLiteral("inputValue"), true } }, false);
            if (!target)
                return false;
            if (!logged) {
                op.log.add(QStringLiteral("locator resolved to ") + target->element.preview, 1);
                logged = true;
            }
            if (target->element.details.contains(QStringLiteral("valueError")))
                throw OperationFailure(target->element.details.value(QStringLiteral("valueError")).toString());
            value = target->element.details.value(QStringLiteral("value")).toString();
            return true;
        });
        return value;
    });
}

QuerySummary CdpPage::query_summary(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms)
{
    return run_operation(QStringLiteral("query"), timeout_ms, [&](Operation &op) {
        QuerySummary summary;
        poll(op, [&] {
            const std::optional<FrameHandle> handle = resolve_frame(op, frame, nullptr, nullptr);
            if (!handle)
                return false;
            const QJsonObject value = engine_call(op, *handle, QStringLiteral("resolve"),
                { value_arg(query_chain(query)), value_arg(QJsonObject {}) }, true)
                                          .value(QStringLiteral("value"))
                                          .toObject();
            summary.count = value.value(QStringLiteral("count")).toInt();
            summary.previews.clear();
            for (const QJsonValue preview : value.value(QStringLiteral("previews")).toArray())
                summary.previews << preview.toString();
            return true;
        });
        return summary;
    });
}

QJsonValue CdpPage::evaluate(const QString &expression, TimeoutMs timeout_ms)
{
    return run_operation(QStringLiteral("evaluate"), timeout_ms, [&](Operation &op) {
        QJsonValue value;
        poll(op, [&] {
            const FrameRecord *main = m_tracker.frame(m_tracker.main_frame_id());
            QJsonObject params { { QStringLiteral("expression"), expression },
                { QStringLiteral("returnByValue"), true }, { QStringLiteral("awaitPromise"), true } };
            if (main && !main->main_context.isEmpty()) {
                if (const ExecutionContextRecord *context = m_tracker.context(main->main_context))
                    params.insert(QStringLiteral("contextId"), context->id);
            }
            const QJsonObject reply = call(op, m_session_id, QStringLiteral("Runtime.evaluate"), params);
            if (reply.contains(QStringLiteral("exceptionDetails"))) {
                const QString text = exception_text(reply.value(QStringLiteral("exceptionDetails")).toObject());
                if (is_context_lost_message(text))
                    throw ContextLost(text);
                throw OperationFailure(text);
            }
            value = reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
            return true;
        });
        return value;
    });
}

void CdpPage::close()
{
    if (!m_closed_reason.isEmpty() || m_connection.is_closed())
        return;
    try {
        m_connection.call(QString(), QStringLiteral("Target.closeTarget"),
            { { QStringLiteral("targetId"), m_target_id } }, Deadline::after_ms(5000));
    } catch (...) { }
    mark_closed(QStringLiteral("Target page, context or browser has been closed"));
}

} // namespace tavelin::cdp
