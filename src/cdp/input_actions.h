#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QString>

#include "automation/page.h"
#include "cdp/attempt_outcome.h"
#include "cdp/element_resolver.h"
#include "cdp/engine_handles.h"
#include "cdp/frame_tracker.h"
#include "cdp/navigation_tracker.h"
#include "cdp/operation.h"
#include "cdp/page_script.h"

namespace tavelin::cdp {

// The page's input: clicks, checks, fills and key presses, each retried while the page settles.
class InputActions final
{
public:
    InputActions(PageScript &script, ElementResolver &resolver, NavigationTracker &navigation, FrameTracker &tracker,
        QString session_id);

    void click(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query);
    automation::ClickOutcome click_unless(Operation &op, const automation::FramePath &path,
        const automation::ElementQuery &query, const automation::ElementCondition &unless);
    void check(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query);
    // With `leave_key`, that key is pressed on the field right after the text, in the same round trip.
    void fill(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query,
        const QString &value, const QString &leave_key = {});
    void press(Operation &op, const QString &key);

private:
    // Logs an action attempt and waits the back-off before a retry; `pause` picks the back-off step,
    // the attempt's number unless given.
    void begin_attempt(Operation &op, const QString &action, int attempt, int pause = -1);
    void pointer_action(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query,
        Target target, bool wait_navigations);
    Target poll_checkable(
        Operation &op, const automation::FramePath &path, const automation::ElementQuery &query, bool for_click);
    AttemptOutcome fill_attempt(Operation &op, const Target &target, const QString &value,
        const std::vector<QJsonObject> &leave, bool &input_sent);
    void insert_value(Operation &op, const QString &value, const std::vector<QJsonObject> &keys_after);
    void dispatch_keys(Operation &op, const std::vector<QJsonObject> &events);

    PageScript &m_script;
    ElementResolver &m_resolver;
    NavigationTracker &m_navigation;
    FrameTracker &m_tracker;
    QString m_session_id;
};

} // namespace tavelin::cdp
