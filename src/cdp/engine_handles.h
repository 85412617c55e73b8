#pragma once

#include <vector>

#include <QJsonObject>
#include <QString>

namespace tavelin::cdp {

// The page script installed in one frame's utility world.
struct FrameHandle
{
    QString frame_id;
    QString session;
    int context_id = 0;
    QString script; // the page script's object id
};

struct ElementHandle
{
    FrameHandle frame;
    QString object_id; // empty when the caller asked for the details only
    QString preview;
    QJsonObject details; // what the resolve options asked for, read in the same call
};

// A resolved element with the chain of frames and frame owners that leads to it.
struct Target
{
    std::vector<FrameHandle> frames; // top first; the element lives in the last
    std::vector<ElementHandle> owners; // owners[i] lives in frames[i], its content is frames[i + 1]
    ElementHandle element;
    bool fresh_states = false; // element.details hold this resolution's stable and states verdicts
};

} // namespace tavelin::cdp
