/*
 * Shows a run on the window's bar, label, buttons and table. begin() resets the state and starts
 * the clock, item_status() and items_finished() move it on, tick() refreshes the times, and end()
 * writes the result. While a run lasts, the label is written by show_progress() from the members
 * alone, so a stop or closing notice outlasts later updates. Setting m_ended in end() keeps tick()
 * from overwriting the result line.
 */
#include "app/run_view.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

#include "app/window_texts.h"
#include "console/run_command_texts.h"
#include "ui/destination_table.h"

namespace tavelin {

using std::chrono::milliseconds;

QString clock_text(milliseconds time)
{
    // A negative time counts as zero, and minutes are not carried into hours: 3,725,000 ms gives
    // "62:05".
    const long long seconds = std::max<long long>(0, time.count() / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString duration_text(milliseconds time)
{
    const long long seconds = std::max<long long>(0, time.count() / 1000);
    if (seconds < 60)
        return window_text::seconds.arg(seconds);
    return window_text::minutes_seconds.arg(seconds / 60).arg(seconds % 60);
}

RunView::RunView(DestinationTable &table, QProgressBar &bar, QLabel &label, QPushButton &run_button,
    QPushButton &stop_button, RunClock clock)
    : m_table(table)
    , m_bar(bar)
    , m_label(label)
    , m_run_button(run_button)
    , m_stop_button(stop_button)
    , m_clock(std::move(clock))
{ }

void RunView::begin(std::size_t items)
{
    m_started = m_clock();
    m_ended.reset();
    m_last_finish.reset();
    m_finished = 0;
    m_total = items;
    m_row_in_wizard.reset();
    m_stop_requested = false;
    m_closing = false;
    m_table.clear_statuses();
    // With zero items the range is 0 to 0, which Qt draws as a busy indicator instead of a
    // percentage.
    m_bar.setRange(0, static_cast<int>(items));
    m_bar.setValue(0);
    show_progress();
    m_bar.show();
    m_label.show();
    m_run_button.setEnabled(false);
    m_stop_button.setText(window_text::stop_button);
    m_stop_button.setEnabled(true);
}

void RunView::end(const RunOutcome &outcome)
{
    // The end is fixed first: the duration in the label below reads it through elapsed(), and
    // tick() goes by it.
    m_ended = m_clock();
    // Goes straight to the table, since item_status() would also scroll and rewrite the label for
    // a row in progress.
    for (const ItemOutcome &item : outcome.items)
        m_table.show_status(item.row, item.status);
    m_bar.hide();
    m_label.setText(
        outcome.result_line() + window_text::part_separator + window_text::took.arg(duration_text(elapsed())));
    m_run_button.setEnabled(true);
    m_stop_button.setText(window_text::stop_button);
    m_stop_button.setEnabled(false);
}

void RunView::tick()
{
    if (!m_ended)
        show_progress();
}

void RunView::stop_requested()
{
    m_stop_requested = true;
    m_stop_button.setText(window_text::stop_heard_button);
    m_stop_button.setEnabled(false);
    show_progress();
}

void RunView::closing_after_run()
{
    // Set before stop_requested(), which redraws the label at once and would otherwise show the
    // plain stop line.
    m_closing = true;
    stop_requested();
}

milliseconds RunView::elapsed() const
{
    return (m_ended ? *m_ended : m_clock()) - m_started;
}

void RunView::item_status(std::size_t row, ItemStatus status)
{
    m_table.show_status(row, status);
    if (status == ItemStatus::InProgress) {
        m_row_in_wizard = row;
        m_table.scroll_to_row(row);
        show_progress();
    }
}

void RunView::items_finished(std::size_t finished, std::size_t total)
{
    m_finished = finished;
    m_total = total;
    m_last_finish = m_clock();
    // No row is named in the label until the next one reports InProgress.
    m_row_in_wizard.reset();
    m_bar.setValue(static_cast<int>(finished));
    show_progress();
}

void RunView::signing_out()
{
    // From here a press would change nothing.
    m_stop_button.setEnabled(false);
}

void RunView::show_progress()
{
    if (m_closing) {
        m_label.setText(window_text::closing_line);
        return;
    }
    if (m_stop_requested) {
        m_label.setText(window_text::stop_heard_line.arg(
            run_text::progress_line.arg(QString::number(m_finished), QString::number(m_total))));
        return;
    }
    QStringList parts { window_text::progress_done.arg(QString::number(m_finished), QString::number(m_total)) };
    // Rows count from 0 here and from 1 for the operator.
    if (m_row_in_wizard)
        parts << window_text::progress_row.arg(QString::number(*m_row_in_wizard + 1));
    const milliseconds now = m_clock();
    parts << window_text::progress_elapsed.arg(clock_text(now - m_started));
    // The mean of the finished items, less what the item in progress has already taken.
    if (m_last_finish && m_finished > 0 && m_finished < m_total) {
        const milliseconds mean = (*m_last_finish - m_started) / static_cast<long long>(m_finished);
        // With 3 of 10 finished at 60 s the mean is 20 s; at 65 s that leaves 20 times 7 less 5,
        // 135 s, shown as "2:15". The casts keep the arithmetic signed, so an overdue item makes
        // this negative and the clamp below shows "0:00".
        const milliseconds left = mean * static_cast<long long>(m_total - m_finished) - (now - *m_last_finish);
        parts << window_text::progress_remaining.arg(clock_text(std::max(left, milliseconds(0))));
    }
    m_label.setText(parts.join(window_text::part_separator));
}

} // namespace tavelin
