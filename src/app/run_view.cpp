/*
 * Turns a run's progress into widget state: begin resets the table, bar and buttons, the observer
 * calls move them along, and end writes the final statuses and the result line. The widgets are
 * held by reference and must outlive the view.
 */
#include "app/run_view.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "console/run_command_texts.h"
#include "ui/destination_table.h"

namespace tavelin {

RunView::RunView(
    DestinationTable &table, QProgressBar &bar, QLabel &label, QPushButton &run_button, QPushButton &stop_button)
    : m_table(table)
    , m_bar(bar)
    , m_label(label)
    , m_run_button(run_button)
    , m_stop_button(stop_button)
{ }

void RunView::begin(std::size_t items)
{
    m_table.clear_statuses();
    // The range comes before the value, because QProgressBar ignores a value outside its range.
    // Zero items would give it the range 0 to 0, which Qt draws as a busy indicator.
    m_bar.setRange(0, static_cast<int>(items));
    show_count(0, items);
    m_bar.show();
    m_label.show();
    m_run_button.setEnabled(false);
    m_stop_button.setEnabled(true);
}

void RunView::end(const RunOutcome &outcome)
{
    for (const ItemOutcome &item : outcome.items)
        m_table.show_status(item.row, item.status);
    m_bar.hide();
    m_label.setText(outcome.result_line());
    m_run_button.setEnabled(true);
    m_stop_button.setEnabled(false);
}

void RunView::item_status(std::size_t row, ItemStatus status)
{
    m_table.show_status(row, status);
    if (status == ItemStatus::InProgress)
        m_table.scroll_to_row(row);
}

void RunView::items_finished(std::size_t finished, std::size_t total)
{
    show_count(finished, total);
}

void RunView::signing_out()
{
    // From here a press would change nothing.
    m_stop_button.setEnabled(false);
}

void RunView::show_count(std::size_t finished, std::size_t total)
{
    m_bar.setValue(static_cast<int>(finished));
    m_label.setText(run_text::progress_line.arg(QString::number(finished), QString::number(total)));
}

} // namespace tavelin
