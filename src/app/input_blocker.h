#pragma once

#include <QObject>

namespace tavelin {

// Drops the operator's input for the length of a run. Qt leaves input it is told not to dispatch
// queued and delivers it later, which would replay clicks made during a run (a second press of the
// run button would register every destination again), so the input is swallowed here instead.
class InputBlocker final : public QObject
{
    Q_OBJECT

public:
    // Filters every object of the application from now on.
    InputBlocker();
    // Stops filtering after the input still queued has been delivered to the filter and dropped.
    ~InputBlocker() override;

    InputBlocker(const InputBlocker &) = delete;
    InputBlocker &operator=(const InputBlocker &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tavelin
