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

    // Options of the engine's `resolve`; an empty object asks for count and previews only.
    std::optional<ElementHandle> query_one(Operation &op, const FrameHandle &frame,
        const automation::ElementQuery &query, const QString &description, const QJsonObject &options,
        bool want_handle);
    std::optional<FrameHandle> resolve_frame(Operation &op, const automation::FramePath &path,
        std::vector<FrameHandle> *frames, std::vector<ElementHandle> *owners);
    std::optional<Target> resolve(Operation &op, const automation::FramePath &path,
        const automation::ElementQuery &query, const QJsonObject &options = {}, bool want_handle = true);
    // Polls until the query resolves and logs what it found.
    Target poll_resolve(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query,
        const QJsonObject &options = {});

private:
    std::optional<ElementHandle> frame_owner(
        Operation &op, const FrameHandle &frame, const automation::ElementQuery &query, const QString &description);
    QString content_frame_id(Operation &op, const FrameHandle &frame, const ElementHandle &owner);

    EngineClient &m_engine;
    FrameTracker &m_tracker;
};

} // namespace tavelin::cdp
