#pragma once

#include <cstddef>
#include <optional>

#include <QString>

#include "console/automation.h"

namespace tavelin {

// Where the run stands among the dialogs the page answered: what comes after it is what the console
// said from then on.
using DialogMark = std::size_t;

DialogMark dialog_mark(const automation::Page &page);

// The text of the first alert the page answered after `mark`, as the log shows page text: the
// answer to what the run did, where a page's own notices tend to follow. None when there was none.
std::optional<QString> first_alert(const automation::Page &page, DialogMark mark);

// The same among the alerts of documents the page no longer shows: the pages the console has left,
// as opposed to notices of the page it shows now.
std::optional<QString> first_alert_of_left_page(const automation::Page &page, DialogMark mark);

} // namespace tavelin
