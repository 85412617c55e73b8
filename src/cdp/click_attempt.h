#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QString>

#include "cdp/attempt_outcome.h"
#include "cdp/engine_handles.h"
#include "cdp/frame_tracker.h"
#include "cdp/operation.h"
#include "cdp/page_script.h"

namespace tavelin::cdp {

// One try of a pointer click on a resolved element: its states, scrolling it into view, the point to
// click, the hit target at every frame level, and the mouse input. The page does all but the input in
// the call that reads the states, unless the browser itself must scroll or measure. After the input it
// asks the page whether the press arrived.
class ClickAttempt final
{
public:
    // The states a click needs, read with the element on its first resolution.
    static QJsonArray required_states();

    // Takes the element's handle into `target` when the resolution left it in the page. `index` picks
    // the attempt's way of scrolling.
    ClickAttempt(
        Operation &op, PageScript &script, FrameTracker &tracker, QString page_session, Target &target, int index);

    AttemptOutcome run();
    // Whether the mouse input went out; a document lost after that is the click's own doing.
    bool input_sent() const { return m_input_sent; }
    // The navigation sequence just before the input, for the navigations the click started.
    quint64 mark() const { return m_mark; }
    // Whether the page session answered after the input, which brought every event the click caused.
    bool page_answered() const { return m_page_answered; }

private:
    AttemptOutcome check_states();
    QJsonObject read_states();
    bool take_handle();
    std::optional<AttemptOutcome> use_page_pointer();
    AttemptOutcome scroll_and_measure();
    std::vector<ProtocolCommand> measure_commands();
    bool crosses_processes() const;
    std::vector<QJsonObject> send_measurements(const std::vector<ProtocolCommand> &commands);
    std::optional<QPointF> click_point();
    QPointF frame_shift() const;
    QJsonObject owner_offset(std::size_t level) const;
    AttemptOutcome check_hit_targets(QPointF point);
    AttemptOutcome dispatch_click(QPointF point);
    bool page_saw_press();

    Operation &m_op;
    PageScript &m_script;
    FrameTracker &m_tracker;
    QString m_page_session;
    Target &m_target;
    ElementHandle &m_element;
    int m_index;
    // What the page made of the scroll, point and hit targets, read with the states.
    QJsonValue m_pointer;
    // The scroll reply, the quads, the top viewport with the first frame owner's content offset, then
    // each deeper owner's.
    std::vector<QJsonObject> m_measured;
    bool m_input_sent = false;
    bool m_page_answered = false;
    quint64 m_mark = 0;
};

} // namespace tavelin::cdp
