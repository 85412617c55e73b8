#pragma once

#include <functional>
#include <set>

#include <QJsonObject>
#include <QString>

#include "cdp/call_log.h"
#include "cdp/connection.h"
#include "cdp/deadline.h"

namespace tavelin::cdp {

// One public call of a page: its time limit, what it did, and the sessions holding its remote objects.
struct Operation
{
    explicit Operation(Connection &connection)
        : connection(connection)
    { }

    // A protocol call within the time limit; a lost execution context surfaces as ContextLost.
    QJsonObject call(const QString &session, const QString &method, const QJsonObject &params = {});
    // Waits `ms`, or until the time limit if that comes first.
    void sleep(int ms);
    // Repeats `attempt` with growing delays until it returns true; a lost context counts as a failed attempt.
    void poll(const std::function<bool()> &attempt);

    Connection &connection;
    QString name;
    int timeout_ms = 0;
    Deadline deadline;
    CallLog log;
    QString group;
    std::set<QString> sessions;
};

} // namespace tavelin::cdp
