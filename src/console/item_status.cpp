/*
 * Turns item states into the words and the summary line shown to the operator; result_line wraps
 * the text that result_counts builds.
 */
#include "item_status.h"

#include <algorithm>

#include "console/run_command_texts.h"

namespace tavelin {

QString item_status_text(ItemStatus status)
{
    switch (status) {
    case ItemStatus::Registered:
        return run_text::status_registered;
    case ItemStatus::NeedsCheck:
        return run_text::status_needs_check;
    case ItemStatus::Failed:
        return run_text::status_failed;
    case ItemStatus::InProgress:
        return run_text::status_in_progress;
    case ItemStatus::NotTried:
        // Leaves the switch for the shared return, which also covers a value outside the
        // enumeration.
        break;
    }
    return run_text::status_not_tried;
}

QString result_counts(const std::vector<ItemStatus> &statuses)
{
    const auto count
        = [&](ItemStatus status) { return QString::number(std::count(statuses.begin(), statuses.end(), status)); };
    // InProgress is not counted: with five items, one of them under way, the four numbers add up
    // to 4.
    return run_text::result_counts.arg(count(ItemStatus::Registered), count(ItemStatus::NeedsCheck),
        count(ItemStatus::Failed), count(ItemStatus::NotTried));
}

QString result_line(const std::vector<ItemStatus> &statuses)
{
    return run_text::result_line.arg(result_counts(statuses));
}

} // namespace tavelin
