#pragma once

#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "cdp/connection.h"
#include "cdp/engine_handles.h"
#include "cdp/frame_tracker.h"
#include "cdp/operation.h"

namespace tavelin::cdp {

// Calls of the page script, installed on first use in each frame's utility world.
class PageScript final
{
public:
    struct Call
    {
        const FrameHandle *frame;
        QString method;
        QJsonArray args;
        bool by_value = true;
        bool await_promise = false;
    };

    PageScript(FrameTracker &tracker, QString script_source);

    FrameHandle frame_handle(Operation &op, const QString &frame_id);
    QJsonObject call(Operation &op, const FrameHandle &frame, const QString &method, QJsonArray args, bool by_value,
        bool await_promise = false);
    // Sends the calls back to back (one round trip) and returns each result object.
    // `group`: where objects returned by reference live; empty: the operation's own, released after it.
    std::vector<QJsonObject> batch(Operation &op, const std::vector<Call> &calls, const QString &group = {});
    ProtocolCommand command(Operation &op, const Call &call, const QString &group = {});
    static QJsonObject result(const QJsonObject &reply);

private:
    FrameRecord &attached_frame(const QString &frame_id);
    QString utility_context(Operation &op, const QString &frame_id);
    FrameRecord &wait_for_utility_world(Operation &op, const QString &frame_id);
    FrameRecord &create_utility_world(Operation &op, const FrameRecord &frame);
    QString script_object(const FrameHandle &frame);
    ProtocolCommand install_command(const FrameHandle &frame) const;
    // Keeps the page script's object with its context; a failed install is the operation's failure.
    void take_install(const QString &context_key, const QJsonObject &reply);
    void forget_contexts(const std::vector<Call> &calls);

    FrameTracker &m_tracker;
    QString m_script_source;
};

} // namespace tavelin::cdp
