/*
 * Builds run outcomes and turns their items into result texts by handing the bare statuses, in
 * item order, to the shared formatting functions.
 */
#include "console/run_outcome.h"

namespace tavelin {

namespace {

std::vector<ItemStatus> statuses_of(const std::vector<ItemOutcome> &items)
{
    std::vector<ItemStatus> statuses;
    for (const ItemOutcome &item : items)
        statuses.push_back(item.status);
    return statuses;
}

} // namespace

QString RunOutcome::result_line() const
{
    // The namespace is spelled out because the bare name would find this member, which takes no
    // arguments.
    return tavelin::result_line(statuses_of(items));
}

QString RunOutcome::result_counts() const
{
    return tavelin::result_counts(statuses_of(items));
}

RunOutcome outcome_of(RunOutcome::Kind kind, const QString &title, const QString &text)
{
    RunOutcome outcome;
    outcome.kind = kind;
    outcome.title = title;
    outcome.text = text;
    return outcome;
}

} // namespace tavelin
