/*
 * Finds the single element a query names, by walking from the main frame through the path's frame
 * owners and then running the page script's `resolve` in the last frame. A single pass gives no
 * value when nothing matches or a frame is missing, and the polling methods repeat it; several
 * matches throw instead. Frame owners are kept in `m_owners` across operations. An entry stands
 * while the tracker still reports the context and loader ids it was stored with, and is otherwise
 * checked again in the page or found anew.
 */
#include "cdp/element_resolver.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "cdp/cdp_errors.h"
#include "cdp/engine_texts.h"
#include "cdp/page_script_arguments.h"

namespace tavelin::cdp {

using automation::ElementQuery;
using automation::FramePath;

namespace {

using Kind = automation::FailureFacts::Kind;
using Reason = automation::FailureFacts::Reason;

// A single-element query that found several: the first ten of them are shown.
OperationFailure ambiguous(const QString &description, int count, const QJsonArray &previews)
{
    // The remainder comes from the total count, not from the number of previews: with 13 matches
    // the list shows up to ten numbered lines and then says that 3 more exist.
    QStringList shown;
    for (int i = 0; i < previews.size() && i < 10; ++i)
        shown << QStringLiteral("  %1) %2").arg(QString::number(i + 1), previews.at(i).toString());
    if (count > 10)
        shown << QStringLiteral("  … 외 %1개").arg(count - 10);
    return OperationFailure(shown.join(QLatin1Char('\n')), Kind::Ambiguous).about(description, count);
}

// Frame owners live on across operations in a group of their own.
const QString owner_group = QStringLiteral("tavelin-frame-owners");

// The key holds the parent frame and the whole query chain but no document id. After a navigation
// the old entry is therefore still found under its key, and the loader and context checks decide
// whether it may be used.
QString owner_key(const QString &parent_frame, const ElementQuery &query)
{
    return parent_frame + QLatin1Char('\n')
        + QString::fromUtf8(QJsonDocument(query_chain(query)).toJson(QJsonDocument::Compact));
}

} // namespace

ElementResolver::ElementResolver(PageScript &script, FrameTracker &tracker)
    : m_script(script)
    , m_tracker(tracker)
{ }

// Runs one lookup in one frame: no value for zero matches, a thrown Ambiguous failure for several,
// a handle for exactly one.
std::optional<ElementHandle> ElementResolver::query_one(Operation &op, const FrameHandle &frame,
    const ElementQuery &query, const QString &description, const QJsonObject &options, bool want_handle,
    bool *unless_holds, const QString &group, const QString &previous_object)
{
    // The call waits in the page until the query's wait is over; the handle call, which the renderer
    // runs after it, hands out what it found once it has settled.
    QJsonObject waiting = options;
    waiting.insert(QStringLiteral("waitMs"), op.page_wait_ms());
    QJsonArray args { value_arg(query_chain(query)), value_arg(waiting) };
    // The earlier object travels as a further argument, so that the page can report in
    // `samePrevious` whether the query found that same element.
    if (!previous_object.isEmpty())
        args.append(object_arg(previous_object));
    std::vector<PageScript::Call> calls { { &frame, QStringLiteral("resolve"), args, true, true } };
    if (want_handle)
        calls.push_back({ &frame, QStringLiteral("takeResolved"), {}, false, true });
    // Results come in the order of the calls: the first is the summary, and a second exists only
    // when a handle was wanted.
    const std::vector<QJsonObject> results = m_script.batch(op, calls, group);
    const QJsonObject summary = results[0].value(QStringLiteral("value")).toObject();
    const int count = summary.value(QStringLiteral("count")).toInt();
    const QJsonArray previews = summary.value(QStringLiteral("previews")).toArray();
    // Zero matches is a normal outcome that callers may poll on. The operation is told when the
    // page already used up the wait.
    if (count == 0) {
        if (summary.value(QStringLiteral("waitedOut")).toBool())
            op.waited_in_page();
        // Written only when nothing matched; on a match the caller's variable keeps its former
        // value.
        if (unless_holds)
            *unless_holds = summary.value(QStringLiteral("unlessHolds")).toBool();
        return std::nullopt;
    }
    // Taking the first of several would let an imprecise query act on the wrong element, so the
    // lookup ends here.
    if (count > 1)
        throw ambiguous(description, count, previews);
    return ElementHandle { frame, want_handle ? results[1].value(QStringLiteral("objectId")).toString() : QString(),
        previews.at(0).toString(), summary };
}

std::optional<ElementHandle> ElementResolver::frame_owner(
    Operation &op, const FrameHandle &frame, const ElementQuery &query, const QString &description)
{
    // The owner's object goes into the lasting group because `m_owners` keeps its id for later
    // operations.
    std::optional<ElementHandle> owner = query_one(
        op, frame, query, description, { { QStringLiteral("frameOwner"), true } }, true, nullptr, owner_group);
    // An element was found but it holds no frame, which is raised as a failure instead of being
    // returned as "nothing yet".
    if (owner && !owner->details.value(QStringLiteral("frameOwner")).toBool())
        throw OperationFailure(owner->preview, Kind::NotFrame).about(description);
    return owner;
}

QString ElementResolver::content_frame_id(Operation &op, const FrameHandle &frame, const ElementHandle &owner)
{
    // Depth 0 leaves out the children, since the frame id sits on the owner node itself. Without
    // such an id the result is an empty string, which `find_owner` treats as no frame.
    const QJsonObject node = op.call(frame.session, QStringLiteral("DOM.describeNode"),
                                   { { QStringLiteral("objectId"), owner.object_id }, { QStringLiteral("depth"), 0 } })
                                 .value(QStringLiteral("node"))
                                 .toObject();
    return node.value(QStringLiteral("frameId")).toString();
}

// Compares stored ids with the tracker's records and makes no call to the page. Suppose an entry
// was stored with child loader L1: once the child commits L2 it is refused here, and
// `recheck_owner` may still renew it.
const ElementResolver::FrameOwner *ElementResolver::known_owner(const QString &key, const FrameHandle &parent)
{
    const auto found = m_owners.find(key);
    if (found == m_owners.end())
        return nullptr;
    const FrameOwner &owner = found->second;
    const FrameRecord *parent_frame = m_tracker.frame(parent.frame_id);
    const FrameRecord *child = m_tracker.frame(owner.child_frame);
    // The parent's context counts as well as its loader, because the owner's object id belongs to
    // that context and is of no use in another.
    const bool current = parent_frame && child
        && owner.parent_context == FrameTracker::context_key(parent.session, parent.context_id)
        && owner.parent_loader == parent_frame->loader_id && owner.child_loader == child->loader_id;
    return current ? &owner : nullptr;
}

// Asks for no handle, so the stored object stays the one in use. No match gives false, while
// several matches still throw.
bool ElementResolver::owner_unchanged(Operation &op, const FrameHandle &parent, const ElementQuery &query,
    const QString &description, const FrameOwner &known)
{
    const std::optional<ElementHandle> element = query_one(op, parent, query, description,
        { { QStringLiteral("frameOwner"), true } }, false, nullptr, owner_group, known.element.object_id);
    return element && element->details.value(QStringLiteral("samePrevious")).toBool();
}

std::optional<ElementResolver::FrameOwner> ElementResolver::find_owner(
    Operation &op, const FrameHandle &parent, const ElementQuery &query, const QString &description)
{
    const std::optional<ElementHandle> element = frame_owner(op, parent, query, description);
    if (!element)
        return std::nullopt;
    // The page knows the child frame's id, but the tracker learns of frames from events and may
    // not have a record for it yet.
    const QString child_id = content_frame_id(op, parent, *element);
    const FrameRecord *child = child_id.isEmpty() ? nullptr : m_tracker.frame(child_id);
    const FrameRecord *parent_frame = m_tracker.frame(parent.frame_id);
    if (!child || !parent_frame) {
        // This owner will not be stored, so its object is released here; the lasting group would
        // otherwise keep one more object for each failed attempt.
        op.connection.send_oneway(parent.session, QStringLiteral("Runtime.releaseObject"),
            { { QStringLiteral("objectId"), element->object_id } });
        return std::nullopt;
    }
    return FrameOwner { FrameTracker::context_key(parent.session, parent.context_id), parent_frame->loader_id, child_id,
        child->loader_id, *element };
}

// Only the owner's frame has a new document: while the query still finds the same element, that is the
// owner, and its frame is the one known.
const ElementResolver::FrameOwner *ElementResolver::recheck_owner(
    Operation &op, const QString &key, const FrameHandle &parent, const ElementQuery &query, const QString &description)
{
    const auto found = m_owners.find(key);
    if (found == m_owners.end())
        return nullptr;
    FrameOwner &known = found->second;
    const FrameRecord *parent_frame = m_tracker.frame(parent.frame_id);
    const FrameRecord *child = m_tracker.frame(known.child_frame);
    // With another parent context or document the stored object has nothing to be compared with,
    // so the caller has to run the full search.
    if (!parent_frame || !child || known.parent_context != FrameTracker::context_key(parent.session, parent.context_id)
        || known.parent_loader != parent_frame->loader_id)
        return nullptr;
    // Copied before the call to the page, during which the tracker may move on. If the child goes
    // from L2 to L3 meanwhile, the entry is stored with L2 and `known_owner` refuses it next time,
    // instead of L3 passing unchecked.
    const QString child_loader = child->loader_id;
    if (!owner_unchanged(op, parent, query, description, known))
        return nullptr;
    known.child_loader = child_loader;
    return &known;
}

void ElementResolver::remember_owner(Operation &op, const QString &key, FrameOwner owner)
{
    // The old entry must go first: `emplace` leaves an existing key untouched, and the old object
    // would never be released.
    forget_owner(op, key);
    m_owners.emplace(key, std::move(owner));
}

void ElementResolver::forget_owner(Operation &op, const QString &key)
{
    const auto found = m_owners.find(key);
    if (found == m_owners.end())
        return;
    // The object goes with the owner unless its document, and the object with it, is gone already.
    const FrameOwner &old = found->second;
    if (m_tracker.context(old.parent_context) && !op.connection.session_failed(old.element.frame.session))
        op.connection.send_oneway(old.element.frame.session, QStringLiteral("Runtime.releaseObject"),
            { { QStringLiteral("objectId"), old.element.object_id } });
    // Erased last, since `old` refers into this entry.
    m_owners.erase(found);
}

// Each frame step is resolved once per document of the frame and of its parent; in between, the
// owner found then stands.
std::optional<FrameHandle> ElementResolver::resolve_frame(
    Operation &op, const FramePath &path, std::vector<FrameHandle> *frames, std::vector<ElementHandle> *owners)
{
    // The walk starts at the main frame, so an empty path returns that frame. On success `frames`
    // ends up one longer than `owners`; when a step fails, both hold just the steps done so far.
    FrameHandle current = m_script.frame_handle(op, m_tracker.main_frame_id());
    if (frames)
        frames->push_back(current);
    FramePath prefix;
    std::vector<QString> used;
    try {
        for (const ElementQuery &owner_query : path.owners) {
            const QString key = owner_key(current.frame_id, owner_query);
            // Tried from cheapest to dearest: stored ids compared locally, then the stored element
            // checked in the page, then a full search.
            const FrameOwner *owner = known_owner(key, current);
            if (!owner)
                owner = recheck_owner(op, key, current, owner_query, automation::describe_target(prefix, owner_query));
            if (!owner) {
                std::optional<FrameOwner> found
                    = find_owner(op, current, owner_query, automation::describe_target(prefix, owner_query));
                if (!found)
                    return std::nullopt;
                remember_owner(op, key, std::move(*found));
                // Read back from the map because `found` was moved into it. Map entries keep their
                // address, so the pointer holds while later steps add theirs.
                owner = &m_owners.at(key);
            }
            // Noted before `frame_handle`, so that a context lost in that call also drops the
            // owner of this very step.
            used.push_back(key);
            if (owners)
                owners->push_back(owner->element);
            current = m_script.frame_handle(op, owner->child_frame);
            if (frames)
                frames->push_back(current);
            // Extended after the step, so a failure's description names the path above the owner
            // that was being looked for.
            prefix = prefix.child(owner_query);
        }
    } catch (const ContextLost &) {
        // A document of the path changed under us before the tracker heard of it: every step anew.
        for (const QString &key : used)
            forget_owner(op, key);
        throw;
    }
    return current;
}

std::optional<Target> ElementResolver::resolve(Operation &op, const FramePath &path, const ElementQuery &query,
    const QJsonObject &options, bool want_handle, bool *unless_holds)
{
    // Set before the calls, which wait in the page and may see the limit pass there.
    const bool unresolved = op.last_reason == Reason::None || op.last_reason == Reason::FrameMissing;
    // A more specific reason left by an earlier attempt is kept while this one runs, so that a
    // limit passing meanwhile still reports it.
    if (unresolved)
        op.waiting_on(path.is_top() ? Reason::NotFound : Reason::FrameMissing);
    Target target;
    const std::optional<FrameHandle> frame = resolve_frame(op, path, &target.frames, &target.owners);
    if (!frame) {
        op.waiting_on(Reason::FrameMissing);
        return std::nullopt;
    }
    // The frames are there, so from now on the wait is for the element. For a framed path a first
    // attempt goes from FrameMissing to NotFound at this point.
    if (unresolved)
        op.waiting_on(Reason::NotFound);
    std::optional<ElementHandle> element
        = query_one(op, *frame, query, automation::describe_target(path, query), options, want_handle, unless_holds);
    if (!element) {
        op.waiting_on(Reason::NotFound);
        return std::nullopt;
    }
    target.element = *element;
    // Set from the request alone: without the `states` option the details carry no such verdicts
    // for the caller to rely on.
    target.fresh_states = options.contains(QStringLiteral("states"));
    return target;
}

Target ElementResolver::poll_resolve(Operation &op, const FramePath &path, const ElementQuery &query,
    const QJsonObject &options, bool want_handle, bool log)
{
    std::optional<Target> target;
    // The pass runs again until it yields a target. The dereferences below count on `poll` not
    // returning normally before that.
    op.poll([&] {
        target = resolve(op, path, query, options, want_handle);
        return target.has_value();
    });
    if (log)
        op.log.add(engine_text::log_found.arg(target->element.preview), 1);
    return *target;
}

std::optional<Target> ElementResolver::poll_resolve_unless(Operation &op, const FramePath &path,
    const ElementQuery &query, QJsonObject options, bool want_handle, const automation::ElementCondition &unless)
{
    op.log.add(engine_text::log_unless.arg(unless.description()), 1);
    // The condition is read in the same call as the query, whenever the query finds nothing.
    options.insert(QStringLiteral("unless"), condition_arg(unless));
    std::optional<Target> target;
    bool unless_holds = false;
    op.poll([&] {
        target = resolve(op, path, query, options, want_handle, &unless_holds);
        // While a frame of the path is missing, `query_one` is not reached and `unless_holds`
        // stays false, so the condition cannot end the wait before the frame exists.
        return target.has_value() || unless_holds;
    });
    if (target)
        op.log.add(engine_text::log_found.arg(target->element.preview), 1);
    else
        op.log.add(engine_text::log_unless_holds, 1);
    // No value tells the caller that the condition held, not that time ran out.
    return target;
}

} // namespace tavelin::cdp
