#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "console/registration_request.h"
#include "console/run_outcome.h"
#include "console/sign_in.h"
#include "items/item_collection.h"

namespace tavelin {

// What the operator submitted, untrimmed: the sign-in as typed, the rows, whether the browser shows.
struct RunRequest
{
    SignIn sign_in;
    std::vector<RowValues> rows;
    bool headful = true;
};

// A submission read and checked once: the request as the run takes it, with the submitted row of
// each of its items; or the first input problem, and then nothing is to run.
struct PreparedRun
{
    std::optional<RunOutcome> problem; // an InputProblem outcome
    RegistrationRequest request; // trimmed and collected, whether or not it passed
    std::vector<std::size_t> rows; // the submitted row of each item, in order
};

// The run command's input checks, in order: the printer address, the administrator's ID and
// password, then each collected item. Nothing is logged.
PreparedRun prepare_run(const RunRequest &form);

// The same checks for the sign-in check, which takes no items: the rows are not looked at.
PreparedRun prepare_check(const RunRequest &form);

// `run` without the items that came from the `skipped` rows.
PreparedRun without_rows(PreparedRun run, const std::vector<std::size_t> &skipped);

} // namespace tavelin
