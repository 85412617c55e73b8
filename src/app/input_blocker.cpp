/*
 * Filters events for the whole application so that input made during a run reaches only the
 * receivers the run allows. While the run lasts, eventFilter swallows operator input directly;
 * end_run then drains the queue and estimates the run's end on the platform's input clock. Later
 * events are compared with that estimate, which rests on the last timestamped input delivered
 * outside a run.
 */
#include "app/input_blocker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>

namespace tavelin {

namespace {

bool is_operator_input(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::GestureOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // The window's close button, Alt+F4 and the like; a close the program asks for is let through.
        return event.spontaneous();
    default:
        return false;
    }
}

// Synthesised events often carry no time; they are judged only while a run is under way.
std::optional<quint64> input_time(const QEvent &event)
{
    if (const auto *input = dynamic_cast<const QInputEvent *>(&event); input && input->timestamp() != 0)
        return input->timestamp();
    return std::nullopt;
}

} // namespace

InputBlocker::InputBlocker()
{
    // The clock must run before the filter is installed, since each stamp reads it.
    m_clock.start();
    QCoreApplication::instance()->installEventFilter(this);
}

InputBlocker::~InputBlocker()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void InputBlocker::set_run_exceptions(std::function<bool(QObject *, QEvent *)> accepts)
{
    m_exceptions = std::move(accepts);
}

void InputBlocker::begin_run()
{
    // The start mark is the last input delivered before the run, so events bearing that same
    // timestamp still pass afterwards.
    m_blocking = true;
    m_run_ended_at.reset();
    m_run_started_at.reset();
    if (m_last_input)
        m_run_started_at = m_last_input->event_time;
}

void InputBlocker::end_run()
{
    // Blocking stays on while the queue drains, so that what surfaces here is swallowed.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    m_blocking = false;
    // Last input at 5000 on the input clock, delivered at local 1200, and a run ending at local
    // 4200 give 5000 + 3000 = 8000; stamps from 5001 to 8000 are then dropped. Without any earlier
    // input there is no mark.
    if (m_last_input)
        m_run_ended_at = m_last_input->event_time + static_cast<quint64>(m_clock.elapsed() - m_last_input->local_time);
}

bool InputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    if (!is_operator_input(*event))
        return QObject::eventFilter(watched, event);
    if (m_blocking) {
        if (watched->isWindowType() || (m_exceptions && m_exceptions(watched, event)))
            return QObject::eventFilter(watched, event);
        return true;
    }

    const std::optional<quint64> time = input_time(*event);
    if (time && m_run_ended_at) {
        if (*time <= *m_run_ended_at && (!m_run_started_at || *time > *m_run_started_at))
            return true; // made during the run, handed out only now
        if (*time > *m_run_ended_at)
            m_run_ended_at.reset(); // input arrives in order: nothing older can follow
    }
    if (time)
        m_last_input = Stamp { *time, m_clock.elapsed() };
    return QObject::eventFilter(watched, event);
}

} // namespace tavelin
