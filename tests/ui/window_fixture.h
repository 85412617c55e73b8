#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <QStringList>

#include "app/app.h"
#include "console/registration_request.h"
#include "items/registration_item.h"

namespace tavelin {
// Readable failure messages for collected items.
void PrintTo(const RegistrationItem &item, std::ostream *os);
} // namespace tavelin

namespace tavelin {
class DestinationTable;
} // namespace tavelin

namespace tavelin::test {

// A shown window over a fixed printer list and a scripted registration run.
// Lets nested layouts (scrolled frame, canvas, window) finish the passes a change started.
void settle_layout();

// Sends a click the way the platform queues one: delivered whenever events are next processed.
void queue_click(QWidget *widget);
// A press of the space bar on the widget, queued the same way.
void queue_space_key(QWidget *widget);

// The texts of the table's status column, row by row.
QStringList statuses(const DestinationTable &table);

class WindowFixture
{
public:
    explicit WindowFixture(QStringList printer_ips = {});

    App &app() { return *m_app; }
    QStringList pane_messages() const; // the log pane's messages without their stamps

    // What the scripted run does after it has recorded its call.
    std::function<void(ProgressLog &, RunProgress &)> run_behaviour;
    QStringList printer_ips;
    std::chrono::milliseconds now {}; // the window's clock: still unless a test moves it
    std::vector<RegistrationRequest> calls; // the injected registration run's, as the window made them

private:
    std::unique_ptr<App> m_app;
};

} // namespace tavelin::test
