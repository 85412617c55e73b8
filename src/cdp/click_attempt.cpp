/*
 * Makes one attempt at clicking an element and reports whether it is done, should be retried, lost
 * its element or was not delivered. The steps run in order: check the states, scroll, find a
 * point, check what lies under it, send the mouse input, then ask the page whether it saw the
 * press. The page script may already have settled the scroll, point and hit checks, in which case
 * the attempt goes straight to the input. Otherwise the browser measures, and m_measured holds its
 * replies by position, so the order of commands and the code that reads them must change together.
 */
#include "cdp/click_attempt.h"

#include <algorithm>
#include <cmath>

#include "cdp/cdp_errors.h"
#include "cdp/engine_texts.h"
#include "cdp/page_script_arguments.h"

namespace tavelin::cdp {

namespace {

using Reason = automation::FailureFacts::Reason;

// Positions in m_measured: reply 0 is the scroll, which is why the quads come at 1.
constexpr std::size_t quads_reply = 1;
// The top viewport, with the first frame owner's offset; the deeper owners' offsets follow.
constexpr std::size_t viewport_reply = 2;

// Cuts towards zero instead of rounding: 10.239 becomes 10.23.
double truncate2(double value)
{
    return std::trunc(value * 100.0) / 100.0;
}

// The centre of a quad clipped to the viewport, unless the clipped quad has no area.
std::optional<QPointF> quad_center(const QJsonArray &quad, QPointF shift, double width, double height)
{
    // Four corners as x and y pairs make eight numbers; any other length is not a usable quad.
    if (quad.size() != 8)
        return std::nullopt;
    double xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        // The shift must come before the clamp, since the limits are those of the top viewport.
        xs[i] = std::clamp(quad.at(2 * i).toDouble() + shift.x(), 0.0, width);
        ys[i] = std::clamp(quad.at(2 * i + 1).toDouble() + shift.y(), 0.0, height);
    }
    // Sums the shoelace formula over the clipped corners; its sign depends on their direction,
    // hence the absolute value below. With a viewport of 800 by 600, a quad from x -40 to 60 and y
    // 10 to 30 is clipped to x 0 to 60, has area 1200 and gives the centre (30, 20). One wholly to
    // the left has every x clamped to 0, so its area is 0 and it is rejected.
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        area += (xs[i] * ys[j] - xs[j] * ys[i]) / 2;
    }
    if (std::abs(area) <= 0.99)
        return std::nullopt;
    return QPointF(truncate2((xs[0] + xs[1] + xs[2] + xs[3]) / 4), truncate2((ys[0] + ys[1] + ys[2] + ys[3]) / 4));
}

// What a measuring failure says about the element, if it says anything.
std::optional<AttemptOutcome> unmeasurable(Operation &op, const QString &text)
{
    // Matches the browser's own error wording. A text that matches nothing gives no outcome, and
    // the caller then treats the error as a failure.
    if (text.contains(QLatin1String("Node does not have a layout object"))
        || text.contains(QLatin1String("Could not compute content quads"))) {
        op.seen(Reason::Hidden);
        return AttemptOutcome::Retry;
    }
    if (text.contains(QLatin1String("Node is detached from document")))
        return AttemptOutcome::Detached;
    return std::nullopt;
}

QJsonObject mouse_event(QPointF point, const QString &type, const QString &button, int buttons, int click_count)
{
    QJsonObject event { { QStringLiteral("x"), point.x() }, { QStringLiteral("y"), point.y() },
        { QStringLiteral("modifiers"), 0 }, { QStringLiteral("type"), type }, { QStringLiteral("button"), button },
        { QStringLiteral("buttons"), buttons } };
    // The move passes 0 and so carries no clickCount.
    if (click_count > 0)
        event.insert(QStringLiteral("clickCount"), click_count);
    return event;
}

} // namespace

QJsonArray ClickAttempt::required_states()
{
    // Stability is not in this list because the page reports it under a key of its own.
    return QJsonArray { QStringLiteral("visible"), QStringLiteral("enabled") };
}

ClickAttempt::ClickAttempt(
    Operation &op, PageScript &script, FrameTracker &tracker, QString page_session, Target &target, int index)
    : m_op(op)
    , m_script(script)
    , m_tracker(tracker)
    , m_page_session(std::move(page_session))
    , m_target(target)
    , m_element(target.element)
    , m_index(index)
{ }

// Each step returns Done to let the next one run, and any other outcome ends the attempt. The
// order matters: a point measured before the scroll would be out of date, and the hit check needs
// the measured offsets.
AttemptOutcome ClickAttempt::run()
{
    if (const AttemptOutcome ready = check_states(); ready != AttemptOutcome::Done)
        return ready;
    m_op.log.add(engine_text::log_scrolling, 1);
    // A value here can mean that the click has already been sent, so the browser path below must
    // not run after it.
    if (const std::optional<AttemptOutcome> done_in_page = use_page_pointer())
        return *done_in_page;
    // The browser's measuring commands address the element by object id, so the handle is needed
    // from here on.
    if (!take_handle())
        return AttemptOutcome::Detached;
    if (const AttemptOutcome measured = scroll_and_measure(); measured != AttemptOutcome::Done)
        return measured;
    const std::optional<QPointF> point = click_point();
    if (!point)
        return AttemptOutcome::Retry;
    if (const AttemptOutcome hit = check_hit_targets(*point); hit != AttemptOutcome::Done)
        return hit;
    return dispatch_click(*point);
}

AttemptOutcome ClickAttempt::check_states()
{
    m_op.log.add(engine_text::log_click_states, 1);
    const QJsonObject states = read_states();
    const QString stable = states.value(QStringLiteral("stable")).toString();
    const QJsonValue checked = states.value(QStringLiteral("states"));
    // Either check can find the element gone, and that comes first because no retry on this handle
    // can succeed.
    if (stable == QLatin1String("notconnected") || checked.toString() == QLatin1String("notconnected"))
        return AttemptOutcome::Detached;
    if (stable != QLatin1String("done")) {
        m_op.seen(Reason::NotStable);
        return AttemptOutcome::Retry;
    }
    // An object in place of a plain answer means that a state is lacking and names it under
    // "missing", for example "enabled".
    if (checked.isObject()) {
        m_op.seen(missing_state(checked.toObject().value(QStringLiteral("missing")).toString()));
        return AttemptOutcome::Retry;
    }
    m_op.log.add(engine_text::log_click_ready, 1);
    // Kept for use_page_pointer, which reads the page's scroll and hit results from it.
    m_pointer = states.value(QStringLiteral("pointer"));
    return AttemptOutcome::Done;
}

// Stability first, then the other states, then the page's pointer work; right after a resolution they
// came with it.
QJsonObject ClickAttempt::read_states()
{
    if (m_target.fresh_states)
        return m_element.details;
    // An element that cannot be fetched is reported in the page's own terms, so check_states turns
    // it into Detached without a special case.
    if (!take_handle())
        return { { QStringLiteral("stable"), QStringLiteral("notconnected") } };
    return m_script
        .call(m_op, m_element.frame, QStringLiteral("pointerAttempt"),
            { object_arg(m_element.object_id), value_arg(required_states()), value_arg(m_index) }, true, true)
        .value(QStringLiteral("value"))
        .toObject();
}

// A resolution that did all a click needs in the page left the element there; a later step that
// needs the element itself takes it once.
bool ClickAttempt::take_handle()
{
    // Makes repeated calls harmless: once the id is known, the page is not asked again.
    if (!m_element.object_id.isEmpty())
        return true;
    // Read as an object id rather than a value, since later commands need a reference to the live
    // element.
    m_element.object_id = m_script.call(m_op, m_element.frame, QStringLiteral("takeResolved"), {}, false, true)
                              .value(QStringLiteral("objectId"))
                              .toString();
    return !m_element.object_id.isEmpty();
}

// The page's verdict on the scroll, the point and the hit targets, unless it left them to the browser.
std::optional<AttemptOutcome> ClickAttempt::use_page_pointer()
{
    if (m_pointer.toString() == QLatin1String("notconnected"))
        return AttemptOutcome::Detached;
    const QJsonObject pointer = m_pointer.toObject();
    // Without a verdict, or when the page asks for measuring in the browser, the empty result
    // sends run on to scroll_and_measure.
    if (pointer.isEmpty() || pointer.contains(QStringLiteral("measureInBrowser")))
        return std::nullopt;
    m_op.log.add(engine_text::log_scrolled, 1);
    const QString failure = pointer.value(QStringLiteral("failure")).toString();
    if (failure == QLatin1String("notvisible"))
        m_op.seen(Reason::Hidden);
    else if (failure == QLatin1String("outside"))
        m_op.seen(Reason::OutsideViewport);
    else if (!failure.isEmpty())
        m_op.seen(Reason::Covered, engine_text::log_covered.arg(failure));
    // Each failure has recorded its reason above, so a retry that ends in a timeout can say what
    // stood in the way.
    if (!failure.isEmpty())
        return AttemptOutcome::Retry;
    const QJsonObject point = pointer.value(QStringLiteral("point")).toObject();
    // No further hit check is made, because the page's verdict already covered the hit targets.
    return dispatch_click(
        QPointF(point.value(QStringLiteral("x")).toDouble(), point.value(QStringLiteral("y")).toDouble()));
}

// Scroll, then measure: the quads, the top viewport and each frame owner's content offset, in one round trip.
AttemptOutcome ClickAttempt::scroll_and_measure()
{
    const std::vector<ProtocolCommand> commands = measure_commands();
    try {
        m_measured = send_measurements(commands);
    } catch (const ProtocolError &error) {
        // The order decides the outcome: a message about the element itself becomes a retry or
        // Detached, a lost document becomes ContextLost, and the rest stays a protocol error.
        if (const std::optional<AttemptOutcome> outcome = unmeasurable(m_op, error.message()))
            return *outcome;
        if (is_context_lost_message(error.message()))
            throw ContextLost(error.message());
        throw;
    }
    // Attempts 0, 4, 8 and so on scroll through the browser, which reports a missing element as an
    // error. The others scroll through the page script, whose "notconnected" arrives as an
    // ordinary value and has to be looked for.
    if (m_index % 4 != 0
        && PageScript::result(m_measured[0]).value(QStringLiteral("value")).toString() == QLatin1String("notconnected"))
        return AttemptOutcome::Detached;
    m_op.log.add(engine_text::log_scrolled, 1);
    return AttemptOutcome::Done;
}

std::vector<ProtocolCommand> ClickAttempt::measure_commands()
{
    std::vector<ProtocolCommand> commands;
    // Successive attempts scroll in different ways: index 0 uses the browser's command, while 1, 2
    // and 3 hand their index to the page script, and 4 starts over.
    if (m_index % 4 == 0)
        commands.emplace_back(QStringLiteral("DOM.scrollIntoViewIfNeeded"),
            QJsonObject { { QStringLiteral("objectId"), m_element.object_id } }, m_element.frame.session);
    else
        commands.push_back(m_script.command(m_op,
            { &m_element.frame, QStringLiteral("scrollIntoViewVariant"),
                { object_arg(m_element.object_id), value_arg(m_index) }, true }));
    // Must follow the scroll in the batch, or the quads would describe the position before it.
    commands.emplace_back(QStringLiteral("DOM.getContentQuads"),
        QJsonObject { { QStringLiteral("objectId"), m_element.object_id } }, m_element.frame.session);
    // The first owner travels with the viewport query, which saves a command; a click in the top
    // document sends an empty list.
    QJsonArray top_owner;
    if (!m_target.owners.empty())
        top_owner.append(object_arg(m_target.owners.front().object_id));
    commands.push_back(
        m_script.command(m_op, { &m_target.frames.front(), QStringLiteral("viewportSize"), top_owner, true }));
    // Starts at 1 because owner 0 is covered above. With three nested frames there are two owners
    // and four commands: scroll, quads, viewport with owner 0, and owner 1.
    for (std::size_t level = 1; level < m_target.owners.size(); ++level)
        commands.push_back(m_script.command(m_op,
            { &m_target.frames[level], QStringLiteral("frameOwnerContentOffset"),
                { object_arg(m_target.owners[level].object_id) }, true }));
    return commands;
}

bool ClickAttempt::crosses_processes() const
{
    // Each frame is compared with its parent, so a single change of session along the chain is
    // enough.
    for (std::size_t level = 1; level < m_target.frames.size(); ++level) {
        if (m_target.frames[level].session != m_target.frames[level - 1].session)
            return true;
    }
    return false;
}

std::vector<QJsonObject> ClickAttempt::send_measurements(const std::vector<ProtocolCommand> &commands)
{
    Connection &connection = m_op.connection;
    const QString &session = m_element.frame.session;
    // Within one session the scroll and the measurements can share a round trip.
    if (!crosses_processes())
        return connection.call_batch(session, commands, m_op.deadline);
    // An out-of-process frame scrolls its ancestors through the browser, after its own reply and while the
    // other processes go on: measure only once the scroll has landed and the top document has drawn it.
    std::vector<QJsonObject> measured = connection.call_batch(session, { commands.front() }, m_op.deadline);
    m_script.call(m_op, m_target.frames.front(), QStringLiteral("afterAnimationFrames"), { value_arg(2) }, true, true);
    // Begins at the second command, as the scroll has been sent; sending it again could move the
    // element once more.
    const std::vector<QJsonObject> rest = connection.call_batch(
        session, std::vector<ProtocolCommand>(commands.begin() + 1, commands.end()), m_op.deadline);
    // Joined back in the original order, so the fixed reply positions hold on both paths.
    measured.insert(measured.end(), rest.begin(), rest.end());
    return measured;
}

QJsonObject ClickAttempt::owner_offset(std::size_t level) const
{
    // Level 0 reads reply 2 and level 1 reads reply 3, matching the order in measure_commands.
    const QJsonObject value
        = PageScript::result(m_measured[viewport_reply + level]).value(QStringLiteral("value")).toObject();
    // Owner 0 shares its reply with the viewport size and sits under a key there; a deeper owner's
    // reply is the offset itself.
    return level == 0 ? value.value(QStringLiteral("ownerOffset")).toObject() : value;
}

// Quads of a same-process frame are already in the top viewport; those of an out-of-process frame
// are in its own, which sits at its owners' content offsets.
QPointF ClickAttempt::frame_shift() const
{
    QPointF shift;
    // Walks from the innermost frame outwards to the deepest change of session and adds the
    // offsets of all owners above it. If only the third frame has its own session, and the owners
    // sit at (10, 20) and (5, 5), the shift is (15, 25). With no change of session it stays zero.
    for (std::size_t level = m_target.frames.size() - 1; level > 0; --level) {
        if (m_target.frames[level].session == m_target.frames[level - 1].session)
            continue;
        for (std::size_t above = 0; above < level; ++above) {
            const QJsonObject offset = owner_offset(above);
            shift.rx() += offset.value(QStringLiteral("x")).toDouble();
            shift.ry() += offset.value(QStringLiteral("y")).toDouble();
        }
        break;
    }
    return shift;
}

std::optional<QPointF> ClickAttempt::click_point()
{
    const QJsonArray quads = m_measured[quads_reply].value(QStringLiteral("quads")).toArray();
    // No quads at all means nothing is laid out, which counts as hidden rather than outside the
    // viewport.
    if (quads.isEmpty()) {
        m_op.seen(Reason::Hidden);
        return std::nullopt;
    }
    const QJsonObject viewport
        = PageScript::result(m_measured[viewport_reply]).value(QStringLiteral("value")).toObject();
    const double width = viewport.value(QStringLiteral("width")).toDouble();
    const double height = viewport.value(QStringLiteral("height")).toDouble();
    const QPointF shift = frame_shift();
    // The first quad with enough area inside the viewport wins, so an element split over several
    // boxes can be clicked on whichever part is in view.
    for (const QJsonValue quad : quads) {
        if (const std::optional<QPointF> center = quad_center(quad.toArray(), shift, width, height))
            return center;
    }
    m_op.seen(Reason::OutsideViewport);
    return std::nullopt;
}

// Hit-target check at every frame level, the point translated into each document.
AttemptOutcome ClickAttempt::check_hit_targets(QPointF point)
{
    std::vector<PageScript::Call> hits;
    double x = point.x(), y = point.y();
    for (std::size_t level = 0; level < m_target.frames.size(); ++level) {
        const bool last = level + 1 == m_target.frames.size();
        // An outer document should show the next frame's owner at the point; the innermost one
        // should show the element itself.
        const ElementHandle &next = last ? m_element : m_target.owners[level];
        hits.push_back({ &m_target.frames[level], QStringLiteral("expectHitTarget"),
            { value_arg(QJsonObject { { QStringLiteral("x"), x }, { QStringLiteral("y"), y } }),
                object_arg(next.object_id), value_arg(last) },
            true });
        // Moves the point into the next document after this level's call has been built. A point
        // (200, 150) with an owner at (50, 40) becomes (150, 110) one level down.
        if (!last) {
            const QJsonObject offset = owner_offset(level);
            x -= offset.value(QStringLiteral("x")).toDouble();
            y -= offset.value(QStringLiteral("y")).toDouble();
        }
    }
    // Results are read from the outermost frame inwards, and the first that is not "done" decides
    // the outcome.
    for (const QJsonObject &result : m_script.batch(m_op, hits)) {
        const QString hit = result.value(QStringLiteral("value")).toString();
        if (hit == QLatin1String("notconnected"))
            return AttemptOutcome::Detached;
        if (hit != QLatin1String("done")) {
            // Any other answer describes what was hit instead, and it goes into the log text.
            m_op.seen(Reason::Covered, engine_text::log_covered.arg(hit));
            return AttemptOutcome::Retry;
        }
    }
    return AttemptOutcome::Done;
}

AttemptOutcome ClickAttempt::dispatch_click(QPointF point)
{
    m_op.log.add(engine_text::log_pointer, 1);
    const QString mouse = QStringLiteral("Input.dispatchMouseEvent");
    const QString left = QStringLiteral("left");
    // Taken before the input, so that documents which appear after this number can be told from
    // those already there.
    m_mark = m_tracker.sequence();
    // Set ahead of the call, so it holds even when the batch throws with part of the input
    // possibly delivered.
    m_input_sent = true;
    // Sent to the page's session, not the frame's, because the point is in top viewport
    // coordinates. The move comes first with no button, the press holds the left button, and the
    // release has none held.
    m_op.connection.call_batch(m_page_session,
        { { mouse, mouse_event(point, QStringLiteral("mouseMoved"), QStringLiteral("none"), 0, 0) },
            { mouse, mouse_event(point, QStringLiteral("mousePressed"), left, 1, 1) },
            { mouse, mouse_event(point, QStringLiteral("mouseReleased"), left, 0, 1) } },
        m_op.deadline);
    m_op.log.add(engine_text::log_pointer_done, 1);
    if (page_saw_press())
        return AttemptOutcome::Done;
    // Nothing of the press reached the page, so sending it again cannot click twice. A headful browser
    // takes no input for a moment after a page appears: let the frame draw a little first.
    m_op.log.add(engine_text::log_pointer_unseen, 1);
    try {
        m_script.call(m_op, m_element.frame, QStringLiteral("afterAnimationFrames"), { value_arg(2) }, true, true);
    } catch (const ContextLost &) {
        // The document went away during the wait, so the element has to be resolved again before
        // another try.
        return AttemptOutcome::Detached;
    }
    return AttemptOutcome::Undelivered;
}

// Only a plain "no" from the page counts: a document gone after the input, or a frame whose own
// session closed, is the click's doing, and an unarmed watch proves nothing.
bool ClickAttempt::page_saw_press()
{
    try {
        const QJsonValue seen = m_script.call(m_op, m_element.frame, QStringLiteral("pressSeen"), {}, true)
                                    .value(QStringLiteral("value"));
        // Records whether the answer came over the page's own session; a frame with a session of
        // its own leaves it false.
        m_page_answered = m_element.frame.session == m_page_session;
        // Just a literal false counts as unseen; a missing or other value is taken as seen, which
        // avoids a second click.
        return !seen.isBool() || seen.toBool();
    } catch (const ContextLost &) {
        return true;
    } catch (const OperationFailure &) {
        // On the page's own session this failure cannot be put down to a closed frame, so it is
        // passed on.
        if (m_element.frame.session == m_page_session)
            throw;
        return true;
    }
}

} // namespace tavelin::cdp
