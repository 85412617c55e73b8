#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QJsonObject>
#include <QString>

#include "automation/element_query.h"
#include "cdp/engine_handles.h"
#include "cdp/frame_tracker.h"
#include "cdp/operation.h"
#include "cdp/page_script.h"

namespace tavelin::cdp {

// Finds the one element a query names, through the frame owners of its path, strictly.
class ElementResolver final
{
public:
    ElementResolver(PageScript &script, FrameTracker &tracker);

    // Options of the page script's `resolve`; an empty object asks for count and previews only. With the
    // option `unless` and no match, `unless_holds` receives whether that condition held.
    std::optional<ElementHandle> query_one(Operation &op, const FrameHandle &frame,
        const automation::ElementQuery &query, const QString &description, const QJsonObject &options, bool want_handle,
        bool *unless_holds = nullptr, const QString &group = {}, const QString &previous_object = {});
    std::optional<FrameHandle> resolve_frame(Operation &op, const automation::FramePath &path,
        std::vector<FrameHandle> *frames, std::vector<ElementHandle> *owners);
    std::optional<Target> resolve(Operation &op, const automation::FramePath &path,
        const automation::ElementQuery &query, const QJsonObject &options = {}, bool want_handle = true,
        bool *unless_holds = nullptr);
    // Polls until the query resolves and logs what it found, unless `log` is false.
    Target poll_resolve(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query,
        const QJsonObject &options = {}, bool want_handle = true, bool log = true);
    // Polls until the query resolves, or nothing matches while `unless` holds in the same frame (no value).
    std::optional<Target> poll_resolve_unless(Operation &op, const automation::FramePath &path,
        const automation::ElementQuery &query, QJsonObject options, bool want_handle,
        const automation::ElementCondition &unless);

private:
    // A frame owner as resolved for the documents it joins; its object outlives the operation.
    struct FrameOwner
    {
        QString parent_context;
        QString parent_loader;
        QString child_frame;
        QString child_loader;
        ElementHandle element;
    };

    std::optional<ElementHandle> frame_owner(
        Operation &op, const FrameHandle &frame, const automation::ElementQuery &query, const QString &description);
    QString content_frame_id(Operation &op, const FrameHandle &frame, const ElementHandle &owner);
    // The owner found while neither its document nor its frame's has changed since.
    const FrameOwner *known_owner(const QString &key, const FrameHandle &parent);
    // The owner query run again while its document stays: true when it still finds the known owner.
    bool owner_unchanged(Operation &op, const FrameHandle &parent, const automation::ElementQuery &query,
        const QString &description, const FrameOwner &known);
    const FrameOwner *recheck_owner(Operation &op, const QString &key, const FrameHandle &parent,
        const automation::ElementQuery &query, const QString &description);
    std::optional<FrameOwner> find_owner(
        Operation &op, const FrameHandle &parent, const automation::ElementQuery &query, const QString &description);
    void remember_owner(Operation &op, const QString &key, FrameOwner owner);
    void forget_owner(Operation &op, const QString &key);

    PageScript &m_script;
    FrameTracker &m_tracker;
    std::map<QString, FrameOwner> m_owners; // by parent frame and owner query
};

} // namespace tavelin::cdp
