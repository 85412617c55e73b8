/*
 * Each handles pending Qt events on demand; input excluded by the first stays queued.
 */
#include "ui/display_work.h"

#include <QCoreApplication>

namespace tavelin {

void process_display_work()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void process_run_events()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tavelin
