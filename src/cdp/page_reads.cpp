/*
 * Answers questions about the page by repeating one attempt inside Operation::poll(). An attempt
 * returns false when its frame or element is not there yet, which has it tried again until the
 * operation's time limit, and stores its answer in a local of the enclosing method before it
 * returns true. Element reads ask for the wanted detail together with the resolving, while
 * evaluate() bypasses the resolver and picks its context from the frame tracker.
 */
#include "cdp/page_reads.h"

#include <optional>

#include <QJsonArray>

#include "cdp/cdp_errors.h"
#include "cdp/engine_texts.h"
#include "cdp/page_script_arguments.h"

namespace tavelin::cdp {

using automation::ElementQuery;
using automation::FramePath;
using Reason = automation::FailureFacts::Reason;

PageReads::PageReads(PageScript &script, ElementResolver &resolver, FrameTracker &tracker, QString session_id)
    : m_script(script)
    , m_resolver(resolver)
    , m_tracker(tracker)
    , m_session_id(std::move(session_id))
{ }

void PageReads::wait_for_visibility(Operation &op, const FramePath &path, const ElementQuery &query)
{
    // Sets op.target, which the log line below reads, so it has to come first.
    op.aim(path, query);
    op.log.add(engine_text::log_waiting_visible.arg(op.target));
    op.poll([&] {
        const std::optional<Target> target
            = m_resolver.resolve(op, path, query, { { QStringLiteral("visible"), true } }, false);
        if (!target)
            return false;
        // A detail missing from the reply reads as false, hence as hidden.
        const bool visible = target->element.details.value(QStringLiteral("visible")).toBool();
        // Noted with waiting_on() and not with seen(), which would add a log line of its own next
        // to the one below.
        if (!visible)
            op.waiting_on(Reason::Hidden);
        op.log.add(
            (visible ? engine_text::log_found_visible : engine_text::log_found_hidden).arg(target->element.preview), 1);
        return visible;
    });
}

// Waits for the element, not for a text in it: a field with an empty value ends the poll and gives
// an empty string.
QString PageReads::read_input_value(Operation &op, const FramePath &path, const ElementQuery &query)
{
    op.aim(path, query);
    op.log.add(engine_text::log_waiting_for.arg(op.target));
    QString value;
    bool logged = false;
    op.poll([&] {
        const std::optional<Target> target
            = m_resolver.resolve(op, path, query, { { QStringLiteral("inputValue"), true } }, false);
        if (!target)
            return false;
        if (!logged) {
            op.log.add(engine_text::log_found.arg(target->element.preview), 1);
            logged = true;
        }
        // poll() tries again on false and on ContextLost, so an element that cannot give a value
        // is reported by throwing instead of being waited for.
        if (target->element.details.contains(QStringLiteral("valueError")))
            throw page_failure(target->element.details.value(QStringLiteral("valueError")).toString());
        value = target->element.details.value(QStringLiteral("value")).toString();
        return true;
    });
    return value;
}

QuerySummary PageReads::query_summary(Operation &op, const FramePath &path, const ElementQuery &query)
{
    QuerySummary summary;
    op.aim(path, query);
    op.poll([&] {
        const std::optional<FrameHandle> handle = m_resolver.resolve_frame(op, path, nullptr, nullptr);
        if (!handle)
            return false;
        const QJsonObject value = m_script
                                      .call(op, *handle, QStringLiteral("resolve"),
                                          { value_arg(query_chain(query)), value_arg(QJsonObject {}) }, true)
                                      .value(QStringLiteral("value"))
                                      .toObject();
        // A count of 0 is an answer like any other: the poll waits for the frame, not for a
        // matching element.
        summary.count = value.value(QStringLiteral("count")).toInt();
        summary.previews.clear();
        for (const QJsonValue preview : value.value(QStringLiteral("previews")).toArray())
            summary.previews << preview.toString();
        return true;
    });
    return summary;
}

// In the main world of the top document once its context is known, the session's default one before.
QJsonObject PageReads::evaluate_params(const QString &expression)
{
    // With both flags the reply carries the settled value of a promise as JSON, not a handle to an
    // object in the page.
    QJsonObject params { { QStringLiteral("expression"), expression }, { QStringLiteral("returnByValue"), true },
        { QStringLiteral("awaitPromise"), true } };
    // Any step of this lookup may come up empty: no record of the main frame, no context noted for
    // it, or a noted context without a record. The contextId is then left out.
    const FrameRecord *main = m_tracker.frame(m_tracker.main_frame_id());
    if (main && !main->main_context.isEmpty()) {
        if (const ExecutionContextRecord *context = m_tracker.context(main->main_context))
            params.insert(QStringLiteral("contextId"), context->id);
    }
    return params;
}

QJsonValue PageReads::evaluate(Operation &op, const QString &expression)
{
    QJsonValue value;
    op.poll([&] {
        // The parameters are built anew in each attempt, so a retry after a lost context aims at
        // the one the tracker knows by then. The expression is sent again too, and may therefore
        // run more than once.
        const QJsonObject reply
            = op.call(m_session_id, QStringLiteral("Runtime.evaluate"), evaluate_params(expression));
        // A result without a `value` gives an Undefined QJsonValue, which is distinct from null.
        value = PageScript::result(reply).value(QStringLiteral("value"));
        return true;
    });
    return value;
}

} // namespace tavelin::cdp
