#pragma once

#include <vector>

#include <QString>

namespace tavelin {

// What one item became in a run.
enum class ItemStatus {
    Registered, // its wizard and the refresh after it both completed
    NeedsCheck, // its details were submitted, then a later step failed: the console may hold it
    Failed, // the run failed inside its wizard before the details were submitted
    NotTried, // the run ended before it started
    InProgress, // its wizard is under way: shown during a run, never a run's result
};

// "등록됨", "확인 필요", "실패", "미시도" or "진행 중".
QString item_status_text(ItemStatus status);

// "등록됨 {a}, 확인 필요 {b}, 실패 {c}, 미시도 {d}"
QString result_counts(const std::vector<ItemStatus> &statuses);

// "결과: 등록됨 {a}, 확인 필요 {b}, 실패 {c}, 미시도 {d}"
QString result_line(const std::vector<ItemStatus> &statuses);

} // namespace tavelin
