#include "ui/display_work.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace tavelin {

void process_display_work()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void process_run_events()
{
    // Input read from the window system while only display work was done stays queued, and the X11
    // event loop hands it out only once the next window-system event wakes it, often seconds later:
    // waking the loop first has it handed out now.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tavelin
