#include "run_progress.h"

#include <algorithm>

namespace tavelin {

RunProgress::RunProgress(std::size_t items)
    : m_stages(items, Stage::NotStarted)
{ }

void RunProgress::advance(std::size_t index, Stage stage)
{
    if (index < m_stages.size())
        m_stages[index] = std::max(m_stages[index], stage);
}

void RunProgress::item_started(std::size_t index)
{
    advance(index, Stage::Started);
}

void RunProgress::item_submitted(std::size_t index)
{
    advance(index, Stage::Submitted);
}

void RunProgress::item_registered(std::size_t index)
{
    advance(index, Stage::Registered);
}

void RunProgress::all_registered()
{
    std::fill(m_stages.begin(), m_stages.end(), Stage::Registered);
}

std::vector<ItemStatus> RunProgress::statuses() const
{
    std::vector<ItemStatus> statuses;
    statuses.reserve(m_stages.size());
    for (const Stage stage : m_stages) {
        switch (stage) {
        case Stage::Registered:
            statuses.push_back(ItemStatus::Registered);
            break;
        case Stage::Submitted:
            statuses.push_back(ItemStatus::NeedsCheck);
            break;
        case Stage::Started:
            statuses.push_back(ItemStatus::Failed);
            break;
        case Stage::NotStarted:
            statuses.push_back(ItemStatus::NotTried);
            break;
        }
    }
    return statuses;
}

} // namespace tavelin
