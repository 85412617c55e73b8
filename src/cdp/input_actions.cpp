#include "cdp/input_actions.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "cdp/cdp_errors.h"
#include "cdp/click_attempt.h"
#include "cdp/engine_texts.h"
#include "cdp/key_definitions.h"
#include "cdp/page_script_arguments.h"

namespace tavelin::cdp {

using automation::ElementQuery;
using automation::FramePath;

namespace {

using Kind = automation::FailureFacts::Kind;
using Reason = automation::FailureFacts::Reason;

constexpr int action_delays[] = { 0, 20, 100, 100, 500 };
// The longest back-off step before sending again a click the page never saw: 100 ms.
constexpr int undelivered_pause = 3;

// Resolve options of a pointer action: its first attempt's stability, states and pointer work, done
// with the resolution; the element stays in the page until an attempt needs it.
QJsonObject click_resolve_options()
{
    return QJsonObject { { QStringLiteral("stable"), true },
        { QStringLiteral("states"), ClickAttempt::required_states() }, { QStringLiteral("pointer"), 0 } };
}

// A missing entry reads as unchecked, so this is meaningful only for a target resolved with
// readChecked.
bool is_checked(const Target &target)
{
    return target.element.details.value(QStringLiteral("checked")).toBool();
}

} // namespace

InputActions::InputActions(PageScript &script, ElementResolver &resolver, NavigationTracker &navigation,
    FrameTracker &tracker, QString session_id)
    : m_script(script)
    , m_resolver(resolver)
    , m_navigation(navigation)
    , m_tracker(tracker)
    , m_session_id(std::move(session_id))
{ }

void InputActions::begin_attempt(Operation &op, const QString &action, int attempt, int pause)
{
    op.log.add((attempt == 0 ? engine_text::log_attempt : engine_text::log_retry).arg(action));
    if (attempt > 0) {
        const int step = pause < 0 ? attempt : pause;
        const int delay = action_delays[std::min<std::size_t>(step, std::size(action_delays) - 1)];
        if (delay > 0) {
            op.log.add(engine_text::log_pause.arg(automation::limit_text(delay)), 1);
            op.sleep(delay);
        }
    }
    if (op.deadline.passed())
        throw DeadlineExceeded();
}

void InputActions::pointer_action(
    Operation &op, const FramePath &path, const ElementQuery &query, Target target, bool wait_navigations)
{
    std::optional<Target> current = std::move(target);
    // A click the page never saw is sent again the same way, and soon: the browser takes input again
    // within a few hundred milliseconds. Other retries change how they scroll and back off further.
    int scroll_index = 0;
    int pause = 0;
    for (int attempt = 0;; ++attempt) {
        begin_attempt(op, QStringLiteral("클릭"), attempt, pause);
        if (m_navigation.wait_for_pending_main_navigation(op) && current)
            current->fresh_states = false;
        if (!current)
            current = m_resolver.poll_resolve(op, path, query, click_resolve_options(), false);
        ClickAttempt click(op, m_script, m_tracker, m_session_id, *current, scroll_index);
        AttemptOutcome result;
        try {
            result = click.run();
            current->fresh_states = false;
        } catch (const ContextLost &) {
            if (click.input_sent())
                return; // our input made the document go away: the click happened
            result = AttemptOutcome::Detached;
        }
        if (result == AttemptOutcome::Done) {
            if (wait_navigations)
                m_navigation.wait_for_click_navigations(op, click.mark(), click.page_answered());
            return;
        }
        if (result == AttemptOutcome::Undelivered) {
            pause = std::min(pause + 1, undelivered_pause);
        } else {
            ++scroll_index;
            ++pause;
        }
        if (result == AttemptOutcome::Detached) {
            op.seen(Reason::Detached, engine_text::log_detached_retry);
            current.reset();
        }
    }
}

void InputActions::click(Operation &op, const FramePath &path, const ElementQuery &query)
{
    op.aim(path, query);
    op.log.add(engine_text::log_waiting_for.arg(op.target));
    pointer_action(op, path, query, m_resolver.poll_resolve(op, path, query, click_resolve_options(), false), true);
}

automation::ClickOutcome InputActions::click_unless(
    Operation &op, const FramePath &path, const ElementQuery &query, const automation::ElementCondition &unless)
{
    op.aim(path, query);
    op.log.add(engine_text::log_waiting_for.arg(op.target));
    std::optional<Target> target
        = m_resolver.poll_resolve_unless(op, path, query, click_resolve_options(), false, unless);
    if (!target)
        return automation::ClickOutcome::NotNeeded;
    pointer_action(op, path, query, std::move(*target), true);
    return automation::ClickOutcome::Clicked;
}

// Polls until the element resolves, its checked state read with it; with `for_click`, also what the
// click's first attempt checks.
Target InputActions::poll_checkable(Operation &op, const FramePath &path, const ElementQuery &query, bool for_click)
{
    QJsonObject options = for_click ? click_resolve_options() : QJsonObject {};
    options.insert(QStringLiteral("readChecked"), true);
    std::optional<Target> target;
    op.poll([&] {
        target = m_resolver.resolve(op, path, query, options, false);
        return target.has_value();
    });
    return *target;
}

void InputActions::check(Operation &op, const FramePath &path, const ElementQuery &query)
{
    op.aim(path, query);
    op.log.add(engine_text::log_waiting_for.arg(op.target));
    const Target target = poll_checkable(op, path, query, true);
    op.log.add(engine_text::log_found.arg(target.element.preview), 1);
    if (is_checked(target))
        return;
    pointer_action(op, path, query, target, false);
    if (!is_checked(poll_checkable(op, path, query, false)))
        throw OperationFailure(target.element.preview, Kind::CheckUnchanged);
}

void InputActions::fill(
    Operation &op, const FramePath &path, const ElementQuery &query, const QString &value, const QString &leave_key)
{
    std::vector<QJsonObject> leave;
    try {
        if (!leave_key.isEmpty())
            leave = key_press_events(leave_key);
    } catch (const std::invalid_argument &) {
        // A key that cannot be pressed is left out; the fill itself stands.
    }
    op.aim(path, query);
    op.log.add(engine_text::log_waiting_for.arg(op.target));
    // prepareFill runs with each resolution, so an attempt needs no handle of the field: the text goes
    // to the focus it leaves there. Every retry resolves and prepares anew.
    const QJsonObject prepare { { QStringLiteral("fillValue"), value } };
    std::optional<Target> target = m_resolver.poll_resolve(op, path, query, prepare, false);
    for (int attempt = 0;; ++attempt) {
        begin_attempt(op, QStringLiteral("입력"), attempt);
        if (m_navigation.wait_for_pending_main_navigation(op))
            target.reset();
        if (!target)
            target = m_resolver.poll_resolve(op, path, query, prepare, false, false);
        bool input_sent = false;
        AttemptOutcome result;
        try {
            result = fill_attempt(op, *target, value, leave, input_sent);
        } catch (const ContextLost &) {
            if (input_sent)
                return;
            result = AttemptOutcome::Detached;
        }
        target.reset();
        if (result == AttemptOutcome::Done)
            return;
        if (result == AttemptOutcome::Detached)
            op.seen(Reason::Detached, engine_text::log_detached_retry);
    }
}

AttemptOutcome InputActions::fill_attempt(
    Operation &op, const Target &target, const QString &value, const std::vector<QJsonObject> &leave, bool &input_sent)
{
    // prepareFill checked visible, enabled and editable itself before it selected the content.
    op.log.add(engine_text::log_fill_states, 1);
    const QJsonObject &details = target.element.details;
    if (details.contains(QStringLiteral("prepareError")))
        throw page_failure(details.value(QStringLiteral("prepareError")).toString());
    const QJsonValue prepared = details.value(QStringLiteral("prepared"));
    if (prepared.isObject()) {
        op.seen(missing_state(prepared.toObject().value(QStringLiteral("missing")).toString()));
        return AttemptOutcome::Retry;
    }
    if (prepared.toString() == QLatin1String("notconnected"))
        return AttemptOutcome::Detached;
    op.log.add(engine_text::log_fill_ready, 1);
    input_sent = true;
    if (prepared.toString() == QLatin1String("done")) {
        if (!leave.empty())
            dispatch_keys(op, leave);
        return AttemptOutcome::Done;
    }
    insert_value(op, value, leave);
    return AttemptOutcome::Done;
}

// The keys after the text travel in the same round trip: the browser hands both to the page in order.
void InputActions::insert_value(Operation &op, const QString &value, const std::vector<QJsonObject> &keys_after)
{
    std::vector<ProtocolCommand> commands;
    // The old content is selected at this point: text replaces it, and for an empty value a Delete
    // press removes it. "ab" followed by Tab makes three commands, an empty value followed by Tab
    // makes four.
    if (value.isEmpty()) {
        for (const QJsonObject &event : key_press_events(QStringLiteral("Delete")))
            commands.push_back({ QStringLiteral("Input.dispatchKeyEvent"), event });
    } else {
        commands.push_back({ QStringLiteral("Input.insertText"), { { QStringLiteral("text"), value } } });
    }
    for (const QJsonObject &event : keys_after)
        commands.push_back({ QStringLiteral("Input.dispatchKeyEvent"), event });
    op.connection.call_batch(m_session_id, commands, op.deadline);
}

void InputActions::dispatch_keys(Operation &op, const std::vector<QJsonObject> &events)
{
    std::vector<ProtocolCommand> commands;
    for (const QJsonObject &event : events)
        commands.push_back({ QStringLiteral("Input.dispatchKeyEvent"), event });
    op.connection.call_batch(m_session_id, commands, op.deadline);
}

void InputActions::press(Operation &op, const QString &key)
{
    std::vector<QJsonObject> events;
    try {
        events = key_press_events(key);
    } catch (const std::invalid_argument &) {
        throw OperationFailure(key, Kind::UnknownKey);
    }
    m_navigation.wait_for_pending_main_navigation(op);
    dispatch_keys(op, events);
}

} // namespace tavelin::cdp
