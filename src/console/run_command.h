#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "console/item_status.h"
#include "console/progress_log.h"
#include "console/registration_request.h"
#include "console/run_control.h"
#include "console/run_progress.h"
#include "items/item_collection.h"
#include "items/registration_item.h"

namespace tavelin {

// What the operator submitted, untrimmed.
struct RunRequest
{
    QString ip;
    QString admin_id;
    QString admin_pw;
    std::vector<RowValues> rows;
    bool headful = true;
};

// What one collected item became: the request row it came from and its status.
struct ItemOutcome
{
    std::size_t row = 0;
    ItemStatus status = ItemStatus::NotTried;
};

// The field of a request row that an input check stopped at.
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

// The run command's input checks alone: the InputProblem outcome run_command would return for
// `request`, or none when it would start the run.
std::optional<RunOutcome> input_problem(const RunRequest &request);

// The run command shared by the window and the command line: reads and checks the input (the first
// problem ends it as InputProblem, nothing logged), writes the header lines, runs, writes the
// outcome line and the result line, and returns what to show. `control` carries the operator's stop
// request, looked at before each item, and the observer that follows the run as it goes.
RunOutcome run_command(
    const RunRequest &request, const RegisterFunction &register_items, ProgressLog &log, RunControl control = {});

// The sign-in check of one printer, as the run command runs a registration: the printer and the
// administrator ID are checked (the rows are not), then header lines, the check, and the outcome line.
RunOutcome check_command(
    const RunRequest &request, const CheckFunction &check, ProgressLog &log, RunControl control = {});

} // namespace tavelin
