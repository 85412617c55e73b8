#pragma once

#include <functional>
#include <set>

#include <QJsonObject>
#include <QString>

#include "automation/element_query.h"
#include "cdp/call_log.h"
#include "cdp/connection.h"
#include "cdp/deadline.h"
#include "cdp/frame_tracker.h"

namespace tavelin::cdp {

// One public call of a page: its time limit, what it did, and the sessions holding its remote objects.
struct Operation
{
    Operation(Connection &connection, const FrameTracker &tracker)
        : connection(connection)
        , tracker(tracker)
    { }

    // A protocol call within the time limit; a lost execution context surfaces as ContextLost.
    QJsonObject call(const QString &session, const QString &method, const QJsonObject &params = {});
    // Waits `ms`, or until the time limit if that comes first.
    void sleep(int ms);
    // Repeats `attempt` until it returns true, each time once the page's frames or contexts changed or a
    // short safety interval passed; a lost context counts as a failed attempt. Attempts wait in the page
    // for their elements themselves (page_wait_ms).
    void poll(const std::function<bool()> &attempt);
    // How long one call may wait in the page for a change before it reports back.
    int page_wait_ms() const;
    // Names what the call is about, for its failure.
    void aim(const automation::FramePath &frame, const automation::ElementQuery &query);
    // What the element or page last showed that kept the call waiting; a state of an attempt is also
    // logged (`text`, or the state's own words).
    void seen(automation::FailureFacts::Reason reason, const QString &text = {});
    void waiting_on(automation::FailureFacts::Reason reason) { last_reason = reason; }
    // Said by an attempt whose call waited out page_wait_ms() in the page: the next attempt then follows
    // at once, since the page was watched all along and a pause would leave it unwatched.
    void waited_in_page() { m_waited_in_page = true; }

    Connection &connection;
    const FrameTracker &tracker;
    QString name;
    int timeout_ms = 0;
    Deadline deadline;
    CallLog log;
    QString target;
    QString frame;
    automation::FailureFacts::Reason last_reason = automation::FailureFacts::Reason::None;
    QString group;
    // Contexts where the operation's group holds remote objects, released when it ends.
    std::set<QString> object_contexts;

private:
    bool m_waited_in_page = false;
};

} // namespace tavelin::cdp
