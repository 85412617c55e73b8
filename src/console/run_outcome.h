#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "console/item_status.h"
#include "items/item_collection.h"

namespace tavelin {

// What one collected item became: the request row it came from and its status.
struct ItemOutcome
{
    std::size_t row = 0;
    ItemStatus status = ItemStatus::NotTried;
};

// The field of a submitted row that an input check stopped at.
struct ProblemField
{
    std::size_t row = 0;
    RowField field = RowField::Name;
};

struct RunOutcome
{
    // Stopped: the operator's stop, after the item in progress and the sign-out; or, when the run
    // was abandoned (StopRequest::abandon), at once and without a sign-out.
    enum class Kind { InputProblem, Success, Timeout, Failure, Stopped };
    Kind kind = Kind::Failure;
    QString title; // "오류", "완료", "타임아웃" or "중지"
    QString text; // what the operator is shown
    std::vector<ItemOutcome> items; // one per collected item, once a run has started
    std::optional<ProblemField> problem_field; // an input problem of one row
    bool sign_in_not_taken = false; // the run failed while the console still showed itself signed out
    // A failure or time-out after the page was open: what the console showed then (PNG), and when.
    QByteArray failure_screenshot;
    QDateTime failed_at;

    // "결과: 등록됨 {a}, 확인 필요 {b}, 실패 {c}, 미시도 {d}"
    QString result_line() const;
    // The same counts without the lead-in "결과: ".
    QString result_counts() const;
};

// An outcome of `kind` showing `text` under `title`.
RunOutcome outcome_of(RunOutcome::Kind kind, const QString &title, const QString &text);

} // namespace tavelin
