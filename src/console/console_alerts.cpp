/*
 * Picks alerts out of the page's growing list of answered dialogs, starting from a mark taken
 * earlier, so the mark must come from the same page.
 */
#include "console/console_alerts.h"

#include <vector>

#include "console/page_text.h"

namespace tavelin {

namespace {

template <typename Counts> std::optional<QString> first(const automation::Page &page, DialogMark mark, Counts counts)
{
    const std::vector<automation::AnsweredDialog> &answered = page.answered_dialogs();
    // The list is oldest first, so the count taken at the mark is the index of the first later
    // dialog.
    for (std::size_t i = mark.answered; i < answered.size(); ++i) {
        const automation::AnsweredDialog &dialog = answered[i];
        if (dialog.type == QLatin1String("alert") && counts(dialog))
            return shown_page_text(dialog.message);
    }
    return std::nullopt;
}

} // namespace

DialogMark dialog_mark(const automation::Page &page)
{
    return { page.answered_dialogs().size(), page.latest_document() };
}

std::optional<QString> first_alert(const automation::Page &page, DialogMark mark)
{
    return first(page, mark, [](const automation::AnsweredDialog &) { return true; });
}

std::optional<QString> first_alert_of_left_page(const automation::Page &page, DialogMark mark)
{
    return first(page, mark, [&](const automation::AnsweredDialog &dialog) {
        // With a mark of 7, an alert of document 8 counts once 9 has replaced it; an unknown
        // document, 0, never does.
        return dialog.document > mark.documents && !page.shows_document(dialog.document);
    });
}

} // namespace tavelin
