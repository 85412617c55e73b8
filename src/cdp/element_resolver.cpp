#include "cdp/element_resolver.h"

#include <QJsonArray>

#include "cdp/cdp_errors.h"
#include "cdp/engine_arguments.h"

namespace tavelin::cdp {

using automation::ElementQuery;
using automation::FramePath;

namespace {

QString strict_mode_violation(const QString &description, int count, const QJsonArray &previews)
{
    QString text = QStringLiteral("strict mode violation: %1 resolved to %2 elements:").arg(description).arg(count);
    for (int i = 0; i < previews.size() && i < 10; ++i)
        text += QStringLiteral("\n    %1) %2").arg(i + 1).arg(previews.at(i).toString());
    if (count > 10)
        text += QStringLiteral("\n    ...");
    return text;
}

} // namespace

ElementResolver::ElementResolver(EngineClient &engine, FrameTracker &tracker)
    : m_engine(engine)
    , m_tracker(tracker)
{ }

std::optional<ElementHandle> ElementResolver::query_one(Operation &op, const FrameHandle &frame,
    const ElementQuery &query, const QString &description, const QJsonObject &options, bool want_handle,
    bool *unless_holds)
{
    // The call waits in the page until the query's wait is over; the handle call, which the renderer
    // runs after it, hands out what it found once it has settled.
    QJsonObject waiting = options;
    waiting.insert(QStringLiteral("waitMs"), op.page_wait_ms());
    std::vector<EngineClient::Call> calls { { &frame, QStringLiteral("resolve"),
        { value_arg(query_chain(query)), value_arg(waiting) }, true, true } };
    if (want_handle)
        calls.push_back({ &frame, QStringLiteral("takeResolved"), {}, false, true });
    const std::vector<QJsonObject> results = m_engine.batch(op, calls);
    const QJsonObject summary = results[0].value(QStringLiteral("value")).toObject();
    const int count = summary.value(QStringLiteral("count")).toInt();
    const QJsonArray previews = summary.value(QStringLiteral("previews")).toArray();
    if (count == 0) {
        if (unless_holds)
            *unless_holds = summary.value(QStringLiteral("unlessHolds")).toBool();
        return std::nullopt;
    }
    if (count > 1)
        throw OperationFailure(strict_mode_violation(description, count, previews));
    return ElementHandle { frame, want_handle ? results[1].value(QStringLiteral("objectId")).toString() : QString(),
        previews.at(0).toString(), summary };
}

std::optional<ElementHandle> ElementResolver::frame_owner(
    Operation &op, const FrameHandle &frame, const ElementQuery &query, const QString &description)
{
    std::optional<ElementHandle> owner
        = query_one(op, frame, query, description, { { QStringLiteral("frameOwner"), true } }, true);
    if (owner && !owner->details.value(QStringLiteral("frameOwner")).toBool())
        throw OperationFailure(
            QStringLiteral("%1 resolved to %2, <iframe> was expected").arg(description, owner->preview));
    return owner;
}

QString ElementResolver::content_frame_id(Operation &op, const FrameHandle &frame, const ElementHandle &owner)
{
    const QJsonObject node = op.call(frame.session, QStringLiteral("DOM.describeNode"),
                                   { { QStringLiteral("objectId"), owner.object_id }, { QStringLiteral("depth"), 0 } })
                                 .value(QStringLiteral("node"))
                                 .toObject();
    return node.value(QStringLiteral("frameId")).toString();
}

std::optional<FrameHandle> ElementResolver::resolve_frame(
    Operation &op, const FramePath &path, std::vector<FrameHandle> *frames, std::vector<ElementHandle> *owners)
{
    FrameHandle current = m_engine.frame_handle(op, m_tracker.main_frame_id());
    if (frames)
        frames->push_back(current);
    FramePath prefix;
    for (const ElementQuery &owner_query : path.owners) {
        const std::optional<ElementHandle> owner = frame_owner(op, current, owner_query, describe(prefix, owner_query));
        if (!owner)
            return std::nullopt;
        const QString frame_id = content_frame_id(op, current, *owner);
        if (frame_id.isEmpty() || !m_tracker.frame(frame_id))
            return std::nullopt;
        if (owners)
            owners->push_back(*owner);
        current = m_engine.frame_handle(op, frame_id);
        if (frames)
            frames->push_back(current);
        prefix = prefix.child(owner_query);
    }
    return current;
}

std::optional<Target> ElementResolver::resolve(Operation &op, const FramePath &path, const ElementQuery &query,
    const QJsonObject &options, bool want_handle, bool *unless_holds)
{
    Target target;
    const std::optional<FrameHandle> frame = resolve_frame(op, path, &target.frames, &target.owners);
    if (!frame)
        return std::nullopt;
    std::optional<ElementHandle> element
        = query_one(op, *frame, query, describe(path, query), options, want_handle, unless_holds);
    if (!element)
        return std::nullopt;
    target.element = *element;
    target.fresh_states = options.contains(QStringLiteral("states"));
    return target;
}

Target ElementResolver::poll_resolve(
    Operation &op, const FramePath &path, const ElementQuery &query, const QJsonObject &options)
{
    std::optional<Target> target;
    op.poll([&] {
        target = resolve(op, path, query, options);
        return target.has_value();
    });
    op.log.add(QStringLiteral("locator resolved to ") + target->element.preview, 1);
    return *target;
}

std::optional<Target> ElementResolver::poll_resolve_unless(Operation &op, const FramePath &path,
    const ElementQuery &query, QJsonObject options, const automation::ElementCondition &unless)
{
    op.log.add(QStringLiteral("unless ") + unless.description(), 1);
    // The condition is read in the same call as the query, whenever the query finds nothing.
    options.insert(QStringLiteral("unless"), condition_arg(unless));
    std::optional<Target> target;
    bool unless_holds = false;
    op.poll([&] {
        target = resolve(op, path, query, options, true, &unless_holds);
        return target.has_value() || unless_holds;
    });
    if (target)
        op.log.add(QStringLiteral("locator resolved to ") + target->element.preview, 1);
    else
        op.log.add(QStringLiteral("condition holds: not needed"), 1);
    return target;
}

} // namespace tavelin::cdp
