#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "console/progress_log.h"
#include "console/registration_item.h"
#include "console/item_collection.h"

namespace tavelin {

// Performs one registration run; raises on failure (automation::AutomationTimeout for a time-out).
using RegisterFunction =
    std::function<void(const QString &ip, const QString &admin_id, const QString &admin_pw,
                       const std::vector<RegistrationItem> &items, bool headful, ProgressLog &log)>;

// What the operator submitted, untrimmed.
struct RunRequest
{
    QString ip;
    QString admin_id;
    QString admin_pw;
    std::vector<RowValues> rows;
    bool headful = true;
};

struct RunOutcome
{
    enum class Kind { InputProblem, Success, Timeout, Failure };
    Kind kind = Kind::Failure;
    QString title;  // "오류", "완료" or "타임아웃"
    QString text;   // what the operator is shown
};

// The run command shared by the window and the command line: reads and checks the input (the first
// problem ends it as InputProblem, nothing logged), writes the header lines, runs, writes the
// outcome line and returns what to show.
RunOutcome run_command(const RunRequest &request, const RegisterFunction &register_items, ProgressLog &log);

} // namespace tavelin
