#include "ui/display_work.h"

#include <QCoreApplication>

namespace tavelin {

void process_display_work()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tavelin
