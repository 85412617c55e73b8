#pragma once

#include <functional>
#include <optional>

#include <QElapsedTimer>
#include <QObject>

namespace tavelin {

// Drops the operator's input made while a run is under way, instead of letting Qt replay it after
// the run (a second press of the run button would register every destination again). Qt leaves
// input it is told not to dispatch queued, and some platforms (X11 with the GLib event loop) hand
// it out only when the next window-system event arrives, after any drain. So input is swallowed
// during the run, the queue is drained, and input that still surfaces afterwards is recognised by
// its timestamp: anything stamped before the run ended is dropped.
class InputBlocker final : public QObject
{
    Q_OBJECT

public:
    // Watches every object of the application from now on.
    InputBlocker();
    ~InputBlocker() override;

    // What may still take input during a run (the stop button, a question the run asks): input whose
    // receiver this accepts is delivered. Input to the windows themselves always is, since they hand
    // it on to their widgets, where it is judged.
    void set_run_exceptions(std::function<bool(QObject *receiver, QEvent *event)> accepts);

    void begin_run();
    void end_run();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Stamp
    {
        quint64 event_time; // the platform's input clock, in milliseconds
        qint64 local_time; // m_clock when the event was delivered
    };

    bool m_blocking = false;
    std::function<bool(QObject *, QEvent *)> m_exceptions;
    QElapsedTimer m_clock;
    std::optional<Stamp> m_last_input;
    std::optional<quint64> m_run_started_at; // input clock
    std::optional<quint64> m_run_ended_at; // input clock
};

} // namespace tavelin
