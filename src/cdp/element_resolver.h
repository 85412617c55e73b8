#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QString>

#include "cdp/engine_client.h"
#include "cdp/engine_handles.h"
#include "cdp/frame_tracker.h"
#include "cdp/operation.h"
#include "console/automation.h"

namespace tavelin::cdp {

// Finds the one element a query names, through the frame owners of its path, strictly.
class ElementResolver final
{
public:
    ElementResolver(EngineClient &engine, FrameTracker &tracker);

    // Options of the engine's `resolve`; an empty object asks for count and previews only. With the
    // option `unless` and no match, `unless_holds` receives whether that condition held.
    std::optional<ElementHandle> query_one(Operation &op, const FrameHandle &frame,
        const automation::ElementQuery &query, const QString &description, const QJsonObject &options, bool want_handle,
        bool *unless_holds = nullptr);
    std::optional<FrameHandle> resolve_frame(Operation &op, const automation::FramePath &path,
        std::vector<FrameHandle> *frames, std::vector<ElementHandle> *owners);
    std::optional<Target> resolve(Operation &op, const automation::FramePath &path,
        const automation::ElementQuery &query, const QJsonObject &options = {}, bool want_handle = true,
        bool *unless_holds = nullptr);
    // Polls until the query resolves and logs what it found.
    Target poll_resolve(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query,
        const QJsonObject &options = {});
    // Polls until the query resolves, or nothing matches while `unless` holds in the same frame (no value).
    std::optional<Target> poll_resolve_unless(Operation &op, const automation::FramePath &path,
        const automation::ElementQuery &query, QJsonObject options, const automation::ElementCondition &unless);

private:
    std::optional<ElementHandle> frame_owner(
        Operation &op, const FrameHandle &frame, const automation::ElementQuery &query, const QString &description);
    QString content_frame_id(Operation &op, const FrameHandle &frame, const ElementHandle &owner);

    EngineClient &m_engine;
    FrameTracker &m_tracker;
};

} // namespace tavelin::cdp
