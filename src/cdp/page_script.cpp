#include "cdp/page_script.h"

#include <algorithm>

#include "cdp/cdp_errors.h"
#include "cdp/page_script_arguments.h"

namespace tavelin::cdp {

namespace {

const QString script_function = QStringLiteral("function(method, ...args) { return this[method](...args); }");
// The install leaves the page script in a global of the utility world, so that calls sent in the same round
// trip, before its object id is known, find it there.
const QString script_global = QStringLiteral("globalThis.__tavelinPageScript = ");
const QString script_in_global
    = QStringLiteral("function(method, ...args) { return globalThis.__tavelinPageScript[method](...args); }");

} // namespace

PageScript::PageScript(FrameTracker &tracker, QString script_source)
    : m_tracker(tracker)
    , m_script_source(std::move(script_source))
{ }

ProtocolCommand PageScript::command(Operation &op, const Call &call, const QString &group)
{
    QJsonArray args = call.args;
    args.prepend(value_arg(call.method));
    if (!call.by_value && group.isEmpty())
        op.object_contexts.insert(FrameTracker::context_key(call.frame->session, call.frame->context_id));
    QJsonObject params {
        { QStringLiteral("arguments"), args },
        { QStringLiteral("returnByValue"), call.by_value },
        { QStringLiteral("awaitPromise"), call.await_promise },
        { QStringLiteral("objectGroup"), group.isEmpty() ? op.group : group },
    };
    const QString script = script_object(*call.frame);
    if (script.isEmpty()) {
        params.insert(QStringLiteral("executionContextId"), call.frame->context_id);
        params.insert(QStringLiteral("functionDeclaration"), script_in_global);
    } else {
        params.insert(QStringLiteral("objectId"), script);
        params.insert(QStringLiteral("functionDeclaration"), script_function);
    }
    return ProtocolCommand { QStringLiteral("Runtime.callFunctionOn"), params, call.frame->session };
}

// A handle taken before its context's install knows no object yet; the context record does once it is in.
QString PageScript::script_object(const FrameHandle &frame)
{
    if (!frame.script.isEmpty())
        return frame.script;
    const ExecutionContextRecord *context
        = m_tracker.context(FrameTracker::context_key(frame.session, frame.context_id));
    return context ? context->script_object_id : QString();
}

QJsonObject PageScript::result(const QJsonObject &reply)
{
    if (reply.contains(QStringLiteral("exceptionDetails"))) {
        const QString text = exception_text(reply.value(QStringLiteral("exceptionDetails")).toObject());
        if (is_context_lost_message(text))
            throw ContextLost(text);
        throw page_failure(text);
    }
    return reply.value(QStringLiteral("result")).toObject();
}

QJsonObject PageScript::call(
    Operation &op, const FrameHandle &frame, const QString &method, QJsonArray args, bool by_value, bool await_promise)
{
    return batch(op, { { &frame, method, std::move(args), by_value, await_promise } }).front();
}

// Contexts still without the page script get its install in front of the calls, in the same round trip.
std::vector<QJsonObject> PageScript::batch(Operation &op, const std::vector<Call> &calls, const QString &group)
{
    std::vector<QString> installs;
    std::vector<ProtocolCommand> commands;
    for (const Call &engine_call : calls) {
        if (!script_object(*engine_call.frame).isEmpty())
            continue;
        const QString key = FrameTracker::context_key(engine_call.frame->session, engine_call.frame->context_id);
        if (std::find(installs.begin(), installs.end(), key) != installs.end())
            continue;
        installs.push_back(key);
        commands.push_back(install_command(*engine_call.frame));
    }
    for (const Call &engine_call : calls)
        commands.push_back(command(op, engine_call, group));
    std::vector<QJsonObject> replies;
    try {
        replies = op.connection.call_batch(commands.front().session, commands, op.deadline);
    } catch (const ProtocolError &error) {
        if (is_context_lost_message(error.message())) {
            forget_contexts(calls);
            throw ContextLost(error.message());
        }
        throw;
    }
    std::vector<QJsonObject> results;
    try {
        for (std::size_t i = 0; i < installs.size(); ++i)
            take_install(installs[i], replies[i]);
        for (std::size_t i = installs.size(); i < replies.size(); ++i)
            results.push_back(result(replies[i]));
    } catch (const ContextLost &) {
        forget_contexts(calls);
        throw;
    }
    return results;
}

void PageScript::forget_contexts(const std::vector<Call> &calls)
{
    for (const Call &engine_call : calls)
        m_tracker.forget_context(FrameTracker::context_key(engine_call.frame->session, engine_call.frame->context_id));
}

FrameHandle PageScript::frame_handle(Operation &op, const QString &frame_id)
{
    const QString key = utility_context(op, frame_id);
    const ExecutionContextRecord *context = m_tracker.context(key);
    if (!context)
        throw ContextLost(QStringLiteral("Execution context was destroyed"));
    if (context->script_object_id.isEmpty() && m_script_source.isEmpty())
        throw OperationFailure(QStringLiteral("이 빌드에는 페이지 스크립트가 들어 있지 않습니다(내부 오류)."));
    return FrameHandle { frame_id, context->session, context->id, context->script_object_id };
}

FrameRecord &PageScript::attached_frame(const QString &frame_id)
{
    FrameRecord *frame = m_tracker.frame(frame_id);
    if (!frame)
        throw ContextLost(QStringLiteral("프레임이 문서에서 떨어져 나갔습니다"));
    return *frame;
}

QString PageScript::utility_context(Operation &op, const QString &frame_id)
{
    FrameRecord *frame = &attached_frame(frame_id);
    if (frame->utility_context.isEmpty())
        frame = &wait_for_utility_world(op, frame_id);
    if (frame->utility_context.isEmpty())
        frame = &create_utility_world(op, *frame);
    return frame->utility_context;
}

// The world usually announces itself right after the document commits.
FrameRecord &PageScript::wait_for_utility_world(Operation &op, const QString &frame_id)
{
    try {
        op.connection.wait_until(
            [&] {
                FrameRecord *current = m_tracker.frame(frame_id);
                return !current || !current->utility_context.isEmpty();
            },
            op.deadline.capped_ms(30));
    } catch (const DeadlineExceeded &) {
        if (op.deadline.passed())
            throw;
    }
    return attached_frame(frame_id);
}

FrameRecord &PageScript::create_utility_world(Operation &op, const FrameRecord &frame)
{
    // A world made in a frame's initial document is carried into the next one without a new
    // creation event; asking for it again returns the existing one.
    const QString frame_id = frame.id;
    const QString session = frame.session;
    const QString loader = frame.loader_id;
    QJsonObject world;
    try {
        world = op.call(session, QStringLiteral("Page.createIsolatedWorld"),
            { { QStringLiteral("frameId"), frame_id }, { QStringLiteral("worldName"), m_tracker.utility_world_name() },
                { QStringLiteral("grantUniveralAccess"), true } });
    } catch (const ProtocolError &error) {
        // The frame went away before its detach reached us: resolved again from the top.
        if (error.message().contains(QLatin1String("No frame for given id found")))
            throw ContextLost(error.message());
        throw;
    }
    // The world may belong to the document that was replaced while we asked.
    if (attached_frame(frame_id).loader_id != loader)
        throw ContextLost(QStringLiteral("Execution context was destroyed"));
    m_tracker.add_context(session, world.value(QStringLiteral("executionContextId")).toInt(), frame_id, true);
    return attached_frame(frame_id);
}

ProtocolCommand PageScript::install_command(const FrameHandle &frame) const
{
    return ProtocolCommand { QStringLiteral("Runtime.evaluate"),
        { { QStringLiteral("expression"), script_global + m_script_source },
            { QStringLiteral("contextId"), frame.context_id }, { QStringLiteral("returnByValue"), false } },
        frame.session };
}

void PageScript::take_install(const QString &context_key, const QJsonObject &reply)
{
    if (reply.contains(QStringLiteral("exceptionDetails"))) {
        const QString text = exception_text(reply.value(QStringLiteral("exceptionDetails")).toObject());
        if (is_context_lost_message(text))
            throw ContextLost(text);
        throw OperationFailure(QStringLiteral("페이지 스크립트를 불러오지 못했습니다(내부 오류): ") + text);
    }
    ExecutionContextRecord *context = m_tracker.context(context_key);
    if (!context)
        throw ContextLost(QStringLiteral("Execution context was destroyed"));
    context->script_object_id
        = reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("objectId")).toString();
}

} // namespace tavelin::cdp
