/*
 * Builds the messages that trackers consume as plain values, so a test can feed them in without a
 * browser. The frame helpers make JSON descriptions that can be nested into a tree or wrapped into
 * a navigation event, and the event helpers fill in a method name and its parameters and pass
 * through protocol_event. Nothing is stored between calls, so a test must itself keep session,
 * frame and loader ids consistent across the events it sends.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "cdp/connection.h"

// Protocol events and frame descriptions as the browser sends them, for trackers fed without one.
namespace tavelin::test {

inline cdp::ProtocolEvent protocol_event(const QString &session, const QString &method, const QJsonObject &params = {})
{
    // Filled by position, so the order must follow the fields of ProtocolEvent: session, method,
    // params.
    return { session, method, params };
}

// A frame as Page.frameNavigated and Page.getFrameTree describe it.
inline QJsonObject frame_info(
    const QString &id, const QString &parent, const QString &loader, const QString &url = QStringLiteral("about:blank"))
{
    QJsonObject frame { { QStringLiteral("id"), id }, { QStringLiteral("loaderId"), loader },
        { QStringLiteral("url"), url } };
    // A top frame has no parentId key at all, rather than an empty one, so code that tests for the
    // key sees the difference.
    if (!parent.isEmpty())
        frame.insert(QStringLiteral("parentId"), parent);
    return frame;
}

// Each child must itself be a result of frame_tree, not a bare frame_info, because every level
// wraps its frame under "frame". A leaf has no childFrames key.
inline QJsonObject frame_tree(const QJsonObject &frame, const QJsonArray &children = {})
{
    QJsonObject tree { { QStringLiteral("frame"), frame } };
    if (!children.isEmpty())
        tree.insert(QStringLiteral("childFrames"), children);
    return tree;
}

inline cdp::ProtocolEvent frame_navigated(const QString &session, const QJsonObject &frame)
{
    return protocol_event(session, QStringLiteral("Page.frameNavigated"), { { QStringLiteral("frame"), frame } });
}

inline cdp::ProtocolEvent frame_attached(const QString &session, const QString &id, const QString &parent)
{
    return protocol_event(session, QStringLiteral("Page.frameAttached"),
        { { QStringLiteral("frameId"), id }, { QStringLiteral("parentFrameId"), parent } });
}

inline cdp::ProtocolEvent frame_detached(const QString &session, const QString &id, const QString &reason)
{
    return protocol_event(session, QStringLiteral("Page.frameDetached"),
        { { QStringLiteral("frameId"), id }, { QStringLiteral("reason"), reason } });
}

inline cdp::ProtocolEvent lifecycle(
    const QString &session, const QString &frame, const QString &loader, const QString &name)
{
    return protocol_event(session, QStringLiteral("Page.lifecycleEvent"),
        { { QStringLiteral("frameId"), frame }, { QStringLiteral("loaderId"), loader },
            { QStringLiteral("name"), name } });
}

// An execution context of a frame: its main world, or the named one.
inline cdp::ProtocolEvent context_created(
    const QString &session, int id, const QString &frame, const QString &world = {})
{
    // An empty world means the main one: the name is then empty and isDefault true. A world named
    // "w" gives the name "w" and isDefault false.
    const QJsonObject aux { { QStringLiteral("frameId"), frame }, { QStringLiteral("isDefault"), world.isEmpty() } };
    return protocol_event(session, QStringLiteral("Runtime.executionContextCreated"),
        { { QStringLiteral("context"),
            QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), world },
                { QStringLiteral("auxData"), aux } } } });
}

} // namespace tavelin::test
