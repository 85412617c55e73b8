/*
 * Keeps one stage per item and derives from it the final statuses that the observer and the run
 * command get. During the run an item moves from started through submitted to registered, and the
 * question whether to stop is asked between items. begin_sign_out ends the time in which a stop
 * counts, and report_final tells the observer what changed at the end. An index beyond the item
 * count is ignored.
 */
#include "run_progress.h"

#include <algorithm>
#include <numeric>

#include "console/run_command_texts.h"

namespace tavelin {

namespace {

std::vector<std::size_t> identity_rows(std::size_t items)
{
    std::vector<std::size_t> rows(items);
    std::iota(rows.begin(), rows.end(), std::size_t { 0 });
    return rows;
}

} // namespace

RunProgress::RunProgress(std::size_t items)
    : RunProgress(identity_rows(items), {})
{ }

// The stages are sized before `rows` is moved from and the told list from m_rows afterwards, which
// holds because members are initialised in the order of their declaration.
RunProgress::RunProgress(std::vector<std::size_t> rows, RunControl control)
    : m_stages(rows.size(), Stage::NotStarted)
    , m_rows(std::move(rows))
    , m_told(m_rows.size())
    , m_control(control)
{ }

void RunProgress::advance(std::size_t index, Stage stage)
{
    // Relies on the order of the Stage values and keeps an item from going back: a late Started
    // leaves Submitted as it is.
    if (index < m_stages.size())
        m_stages[index] = std::max(m_stages[index], stage);
}

void RunProgress::tell(std::size_t index, ItemStatus status)
{
    if (index >= m_told.size() || m_told[index] == status)
        return;
    m_told[index] = status;
    if (m_control.observer)
        m_control.observer->item_status(m_rows[index], status);
}

void RunProgress::item_started(std::size_t index)
{
    advance(index, Stage::Started);
    tell(index, ItemStatus::InProgress);
}

void RunProgress::item_submitted(std::size_t index)
{
    advance(index, Stage::Submitted);
}

void RunProgress::item_registered(std::size_t index)
{
    // A repeated call must not count the item twice in m_finished.
    if (index >= m_stages.size() || m_stages[index] == Stage::Registered)
        return;
    advance(index, Stage::Registered);
    tell(index, ItemStatus::Registered);
    ++m_finished;
    if (m_control.observer)
        m_control.observer->items_finished(m_finished, m_stages.size());
}

void RunProgress::all_registered()
{
    // The observer is not told here; report_final passes the change on.
    std::fill(m_stages.begin(), m_stages.end(), Stage::Registered);
}

bool RunProgress::stop_before_item(ProgressLog &log)
{
    if (m_signing_out || !m_control.stop || !m_control.stop->requested())
        return false;
    announce_stop(log);
    m_stopped = true;
    return true;
}

void RunProgress::begin_sign_out(ProgressLog &log)
{
    if (m_signing_out)
        return;
    if (m_control.stop && m_control.stop->requested()) {
        announce_stop(log);
        m_stopped = true;
    }
    // Set after the announcement above, because announce_stop no longer logs the stop line once
    // this flag is set.
    m_signing_out = true;
    if (m_control.observer)
        m_control.observer->signing_out();
}

void RunProgress::announce_stop(ProgressLog &log)
{
    if (!m_control.stop)
        return;
    if (!m_signing_out && m_control.stop->take_announcement())
        log.log(run_text::log_stop_requested);
    // Ending at once reaches the sign-out too.
    if (const QString *line = m_control.stop->take_abandon_announcement())
        log.log(*line);
}

bool RunProgress::abandon_requested() const
{
    return m_control.stop && m_control.stop->abandoned();
}

ItemStatus RunProgress::final_status(Stage stage)
{
    switch (stage) {
    case Stage::Registered:
        return ItemStatus::Registered;
    case Stage::Submitted:
        // The console may hold the item although its registration was not confirmed, so it is not
        // called failed.
        return ItemStatus::NeedsCheck;
    case Stage::Started:
        return ItemStatus::Failed;
    case Stage::NotStarted:
        break;
    }
    return ItemStatus::NotTried;
}

void RunProgress::report_final()
{
    for (std::size_t i = 0; i < m_stages.size(); ++i)
        tell(i, final_status(m_stages[i]));
}

std::vector<ItemStatus> RunProgress::statuses() const
{
    std::vector<ItemStatus> statuses;
    statuses.reserve(m_stages.size());
    for (const Stage stage : m_stages)
        statuses.push_back(final_status(stage));
    return statuses;
}

} // namespace tavelin
