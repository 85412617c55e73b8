#pragma once

#include <cstddef>

#include "console/run_command.h"
#include "console/run_observer.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavelin {

class DestinationTable;

// How the window follows a run: the progress bar and its label "진행: {k}/{n}", each row's status as
// it changes (the row in progress scrolled into view), and the run and stop buttons.
class RunView final : public RunObserver
{
public:
    RunView(
        DestinationTable &table, QProgressBar &bar, QLabel &label, QPushButton &run_button, QPushButton &stop_button);

    // A run of `items` items starts: statuses cleared, bar and label shown, the stop button live.
    void begin(std::size_t items);
    // The run has ended: every row shows its final status, the label keeps the result's counts.
    void end(const RunOutcome &outcome);

    void item_status(std::size_t row, ItemStatus status) override;
    void items_finished(std::size_t finished, std::size_t total) override;
    void signing_out() override;

private:
    void show_count(std::size_t finished, std::size_t total);

    DestinationTable &m_table;
    QProgressBar &m_bar;
    QLabel &m_label;
    QPushButton &m_run_button;
    QPushButton &m_stop_button;
};

} // namespace tavelin
