#pragma once

#include <cstddef>
#include <optional>

#include <QString>

#include "automation/page.h"

namespace tavelin {

// A point of the run among the dialogs the page answered and the documents its frames showed: what
// comes after it is what the console said, and showed, from then on.
struct DialogMark
{
    std::size_t answered = 0;
    automation::DocumentId documents = 0;
};

DialogMark dialog_mark(const automation::Page &page);

// The text of the first alert the page answered after `mark`, as the log shows page text: the
// answer to what the run did, where a page's own notices tend to follow. None when there was none.
std::optional<QString> first_alert(const automation::Page &page, DialogMark mark);

// The same among the alerts of documents that came after `mark` and that the page no longer shows:
// the pages the console led to and has left again, as opposed to notices of the page it shows now
// and of the page that was there before.
std::optional<QString> first_alert_of_left_page(const automation::Page &page, DialogMark mark);

} // namespace tavelin
