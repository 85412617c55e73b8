#pragma once

#include <QString>

namespace tavelin {

inline constexpr qsizetype page_text_limit = 300;

// The first `limit` characters of a text that came from the page, the rest left out and counted:
// "{first 300}…(n자 생략)". A page's value can be of any length; no line, box or report cell of ours
// shows more of it than this. Characters are counted as code points, and a pair is never split.
QString cut_page_text(const QString &text, qsizetype limit = page_text_limit);

// Text that came from the printer's page (a value read back, an element's preview, a message of the
// browser) as it may be shown in the log pane, on a terminal or in a box: C0 and C1 controls and DEL
// as \x1b, line and paragraph separators and bidirectional controls as \u2028, so that a page can
// neither drive the terminal nor fake or reorder a line of ours. Everything else is kept, up to
// cut_page_text's limit.
QString shown_page_text(const QString &text);

// The same for a failure text of the automation facility, whose own line breaks (LF) set out its
// call log: they stay, every other control is shown as above, and each line is cut on its own.
QString shown_failure_text(const QString &text);

} // namespace tavelin
