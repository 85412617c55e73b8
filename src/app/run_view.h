#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

#include <QString>

#include "console/run_command.h"
#include "console/run_observer.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavelin {

class DestinationTable;

// The time the window measures a run by; steady, in milliseconds from any fixed point.
using RunClock = std::function<std::chrono::milliseconds()>;

// How the window follows a run: the progress bar and its label ("진행: 2/10 완료 · 3번째 행 등록 중 ·
// 경과 m:ss · 남은 시간 약 m:ss"), each row's status as it changes (the row in progress scrolled into
// view), the run and stop buttons, and the acknowledgement of a stop the moment it is asked.
class RunView final : public RunObserver
{
public:
    RunView(DestinationTable &table, QProgressBar &bar, QLabel &label, QPushButton &run_button,
        QPushButton &stop_button, RunClock clock);

    // A run of `items` items starts: statuses cleared, bar and label shown, the stop button live.
    void begin(std::size_t items);
    // The run has ended: every row shows its final status, the label keeps the result's counts and
    // how long the run took.
    void end(const RunOutcome &outcome);
    // Brings the elapsed and remaining times up to date; the window calls it every second of a run.
    void tick();

    // The operator asked to stop: the button says it was heard and takes no more presses.
    void stop_requested();
    // The operator asked to close once the run has ended.
    void closing_after_run();

    // How long the last run took, or the current one so far.
    std::chrono::milliseconds elapsed() const;

    void item_status(std::size_t row, ItemStatus status) override;
    void items_finished(std::size_t finished, std::size_t total) override;
    void signing_out() override;

private:
    void show_progress();

    DestinationTable &m_table;
    QProgressBar &m_bar;
    QLabel &m_label;
    QPushButton &m_run_button;
    QPushButton &m_stop_button;
    RunClock m_clock;
    std::chrono::milliseconds m_started {};
    std::optional<std::chrono::milliseconds> m_ended;
    std::optional<std::chrono::milliseconds> m_last_finish;
    std::size_t m_finished = 0;
    std::size_t m_total = 0;
    std::optional<std::size_t> m_row_in_wizard;
    bool m_stop_requested = false;
    bool m_closing = false;
};

// "m:ss", as the bottom bar counts time.
QString clock_text(std::chrono::milliseconds time);
// "2분 50초", "41초": how long a run took.
QString duration_text(std::chrono::milliseconds time);

} // namespace tavelin
