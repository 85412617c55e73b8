/*
 * Keeps the frames and execution contexts of one page in two tables, filled from a frame tree and
 * from protocol events. Before `seed`, events about unknown frames may be held back; the tree then
 * fills the table and the newer ones are replayed through `apply`, which also takes live events.
 * Frames and contexts refer to each other by key, so removing a context also clears the frame
 * fields that name it. `m_sequence` orders navigation marks across frames, while `m_revision`
 * tells waiting callers that something may have changed.
 */
#include "cdp/frame_tracker.h"

#include <QJsonArray>

namespace tavelin::cdp {

namespace {

// A missing key or a value that is no string gives an empty string, so callers test for emptiness.
QString str(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

FrameTracker::FrameTracker(QString utility_world_name)
    : m_utility_world(std::move(utility_world_name))
{ }

void FrameTracker::seed(const QString &session, const QJsonObject &frame_tree)
{
    seed_frame(session, frame_tree, QString());
    m_seeded = true;
    ++m_revision;
    // Which events are newer than the tree is told by the tree alone: a frame that came and went
    // before it is created and removed again.
    std::vector<ProtocolEvent> newer;
    // Events are sorted out against the bare tree before the first replay. Take a frame outside
    // the tree that was navigated and then detached: both events pass. Checked during the replay,
    // the detach would name a frame known by then, be dropped, and leave the frame on record.
    for (ProtocolEvent &event : std::exchange(m_buffered, {})) {
        if (names_unknown_frame(event))
            newer.push_back(std::move(event));
    }
    for (const ProtocolEvent &event : newer) {
        if (apply(event))
            ++m_revision;
    }
}

void FrameTracker::seed_frame(const QString &session, const QJsonObject &tree, const QString &parent)
{
    const QJsonObject frame = tree.value(QStringLiteral("frame")).toObject();
    FrameRecord record;
    record.id = str(frame, "id");
    record.parent_id = parent;
    record.name = str(frame, "name");
    record.url = str(frame, "url");
    record.loader_id = str(frame, "loaderId");
    record.session = session;
    if (parent.isEmpty())
        m_main_frame = record.id;
    // A frame already on record keeps its data; the tree just adds those that are missing.
    auto existing = m_frames.find(record.id);
    if (existing == m_frames.end())
        m_frames.emplace(record.id, record);
    for (const QJsonValue child : tree.value(QStringLiteral("childFrames")).toArray())
        seed_frame(session, child.toObject(), record.id);
}

bool FrameTracker::names_unknown_frame(const ProtocolEvent &event) const
{
    QString id = str(event.params, "frameId");
    // A navigation event carries the id inside its `frame` object, not in `frameId`.
    if (event.method == QLatin1String("Page.frameNavigated"))
        id = str(event.params.value(QStringLiteral("frame")).toObject(), "id");
    if (event.method == QLatin1String("Page.frameAttached"))
        return !m_frames.count(id) && m_frames.count(str(event.params, "parentFrameId"));
    return !id.isEmpty() && !m_frames.count(id);
}

// Null for an unknown id. The pointer stays valid while other frames come and go, until this frame
// is removed.
FrameRecord *FrameTracker::frame(const QString &id)
{
    auto found = m_frames.find(id);
    return found == m_frames.end() ? nullptr : &found->second;
}

const FrameRecord *FrameTracker::frame(const QString &id) const
{
    auto found = m_frames.find(id);
    return found == m_frames.end() ? nullptr : &found->second;
}

ExecutionContextRecord *FrameTracker::context(const QString &key)
{
    auto found = m_contexts.find(key);
    return found == m_contexts.end() ? nullptr : &found->second;
}

// Ordered by frame id, as the map is, not by position in the tree.
std::vector<const FrameRecord *> FrameTracker::frames() const
{
    std::vector<const FrameRecord *> all;
    for (const auto &[id, record] : m_frames)
        all.push_back(&record);
    return all;
}

void FrameTracker::set_session(const QString &frame_id, const QString &session)
{
    if (FrameRecord *record = frame(frame_id))
        record->session = session;
}

void FrameTracker::forget_context(const QString &key)
{
    if (ExecutionContextRecord *record = context(key)) {
        ++m_revision;
        if (FrameRecord *owner = frame(record->frame_id)) {
            // Cleared only where the frame still names this context. If S/5 has already replaced
            // S/3, a late notice about S/3 leaves S/5 in place.
            if (owner->main_context == key)
                owner->main_context.clear();
            if (owner->utility_context == key)
                owner->utility_context.clear();
        }
        m_contexts.erase(key);
    }
}

// Removes the session's contexts; its frames stay on record and wait for new ones.
void FrameTracker::drop_session(const QString &session)
{
    for (auto it = m_contexts.begin(); it != m_contexts.end();) {
        if (it->second.session == session) {
            if (FrameRecord *record = frame(it->second.frame_id)) {
                if (record->main_context == it->first)
                    record->main_context.clear();
                if (record->utility_context == it->first)
                    record->utility_context.clear();
            }
            it = m_contexts.erase(it);
        } else {
            ++it;
        }
    }
}

QString FrameTracker::add_context(const QString &session, int id, const QString &frame_id, bool utility)
{
    const QString key = context_key(session, id);
    ++m_revision;
    // Adding a key again updates the record in place and keeps its `script_object_id`. The key
    // joins session and id, as in S/4, so equal ids of two sessions stay apart.
    ExecutionContextRecord &record = m_contexts[key];
    record.id = id;
    record.session = session;
    record.frame_id = frame_id;
    record.is_utility_world = utility;
    record.is_main_world = !utility;
    if (FrameRecord *owner = frame(frame_id)) {
        if (utility)
            owner->utility_context = key;
        else
            owner->main_context = key;
    }
    return key;
}

void FrameTracker::context_created(const QString &session, const QJsonObject &context)
{
    const QJsonObject aux = context.value(QStringLiteral("auxData")).toObject();
    const QString frame_id = str(aux, "frameId");
    const int id = context.value(QStringLiteral("id")).toInt();
    // Contexts without a known frame, such as those of workers, are not recorded.
    if (!frame(frame_id))
        return;
    // The frame's default context is its main world. Other worlds count only under the tracker's
    // own world name, and the rest are ignored.
    if (aux.value(QStringLiteral("isDefault")).toBool())
        add_context(session, id, frame_id, false);
    else if (str(context, "name") == m_utility_world)
        add_context(session, id, frame_id, true);
}

void FrameTracker::drop_contexts_of_frame(const QString &frame_id)
{
    // Searches the whole table, because a context that was since replaced still belongs to the
    // frame although the frame's two keys no longer name it.
    for (auto it = m_contexts.begin(); it != m_contexts.end();) {
        if (it->second.frame_id == frame_id)
            it = m_contexts.erase(it);
        else
            ++it;
    }
    if (FrameRecord *record = frame(frame_id)) {
        record->main_context.clear();
        record->utility_context.clear();
    }
}

void FrameTracker::remove_children(const QString &id)
{
    // Ids are copied first: `remove_frame` erases from the map this loop walks, and its argument
    // has to outlive the erased record.
    std::vector<QString> children;
    for (const auto &[child_id, record] : m_frames) {
        if (record.parent_id == id)
            children.push_back(child_id);
    }
    for (const QString &child : children)
        remove_frame(child);
}

void FrameTracker::remove_frame(const QString &id)
{
    // Children go first, so no record is left behind whose parent has been erased.
    remove_children(id);
    drop_contexts_of_frame(id);
    m_frames.erase(id);
}

void FrameTracker::frame_navigated(const QString &session, const QJsonObject &frame_info)
{
    const QString id = str(frame_info, "id");
    const QString parent = str(frame_info, "parentId");
    FrameRecord *record = frame(id);
    if (!record) {
        // A new frame needs a known parent or none at all; one without a parent becomes the main
        // frame.
        if (!parent.isEmpty() && !frame(parent))
            return;
        FrameRecord fresh;
        fresh.id = id;
        fresh.parent_id = parent;
        fresh.session = session;
        record = &m_frames.emplace(id, fresh).first->second;
        if (parent.isEmpty())
            m_main_frame = id;
    }
    record->session = session; // the session that commits a document owns the frame from then on
    record->loader_id = str(frame_info, "loaderId");
    // The protocol reports the fragment apart from the address, so "page" and "#top" are joined
    // again to "page#top".
    record->url = str(frame_info, "url") + str(frame_info, "urlFragment");
    record->name = str(frame_info, "name");
    // Lifecycle names belong to the document just replaced; kept, they would make the new one look
    // loaded already.
    record->lifecycle.clear();
    // Commit and settlement share one number. A request marked 5 and committed as 6 counts as
    // settled, since 6 is greater than 5.
    record->committed = ++m_sequence;
    record->settled_navigation = m_sequence;
    // Contexts and child frames of the old document end with it. Contexts of the new one have to
    // be reported after this event, as any recorded earlier are dropped here.
    drop_contexts_of_frame(id);
    remove_children(id);
}

void FrameTracker::on_event(const ProtocolEvent &event)
{
    // Until the frame tree is in, events of frames not known yet wait; the tree supersedes those of its own frames.
    if (!m_seeded && event.method.startsWith(QLatin1String("Page.frame")) && names_unknown_frame(event)) {
        m_buffered.push_back(event);
        return;
    }
    // The revision also grows when a recognised event changed nothing, which costs a waiting
    // caller one needless retry.
    if (apply(event))
        ++m_revision;
}

bool FrameTracker::apply(const ProtocolEvent &event)
{
    const QString &method = event.method;
    const QJsonObject &params = event.params;
    if (method == QLatin1String("Page.frameAttached")) {
        const QString id = str(params, "frameId");
        const QString parent = str(params, "parentFrameId");
        if (!frame(id) && frame(parent)) {
            FrameRecord record;
            record.id = id;
            record.parent_id = parent;
            record.session = event.session;
            m_frames.emplace(id, record);
        }
    } else if (method == QLatin1String("Page.frameNavigated")) {
        frame_navigated(event.session, params.value(QStringLiteral("frame")).toObject());
    } else if (method == QLatin1String("Page.navigatedWithinDocument")) {
        if (FrameRecord *record = frame(str(params, "frameId"))) {
            // The document stays, and with it the loader id, contexts and child frames; the
            // address changes and the navigation counts as settled without a commit.
            record->url = str(params, "url");
            record->settled_navigation = ++m_sequence;
        }
    } else if (method == QLatin1String("Page.frameDetached")) {
        const QString id = str(params, "frameId");
        // A swap moves the frame to another process and does not end it, so its record stays for
        // the session that takes over.
        if (str(params, "reason") != QLatin1String("swap"))
            remove_frame(id);
    } else if (method == QLatin1String("Page.lifecycleEvent")) {
        FrameRecord *record = frame(str(params, "frameId"));
        // Late events of the previous document carry its loader id and must not count for the
        // current one.
        if (record && str(params, "loaderId") == record->loader_id)
            record->lifecycle.insert(str(params, "name"));
    } else if (method == QLatin1String("Page.frameRequestedNavigation")) {
        FrameRecord *record = frame(str(params, "frameId"));
        // Requests that open elsewhere, such as in a new tab, leave this frame where it is and
        // would have nothing to settle them here.
        if (record && str(params, "disposition") == QLatin1String("currentTab"))
            record->requested_navigation = ++m_sequence;
    } else if (method == QLatin1String("Page.frameStoppedLoading")) {
        // Also settles a requested navigation that ends without a commit, which would otherwise
        // appear to be pending still.
        if (FrameRecord *record = frame(str(params, "frameId")))
            record->settled_navigation = ++m_sequence;
    } else if (method == QLatin1String("Runtime.executionContextCreated")) {
        context_created(event.session, params.value(QStringLiteral("context")).toObject());
    } else if (method == QLatin1String("Runtime.executionContextDestroyed")) {
        forget_context(context_key(event.session, params.value(QStringLiteral("executionContextId")).toInt()));
    } else if (method == QLatin1String("Runtime.executionContextsCleared")) {
        drop_session(event.session);
    } else {
        return false;
    }
    return true;
}

} // namespace tavelin::cdp
