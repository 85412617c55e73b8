/*
 * Checks how text from a page is made visible: control characters, line separators and
 * bidirectional controls become escapes, and other text passes unchanged. The same table goes
 * through both functions, which differ in their treatment of the line feed.
 */
#include <gtest/gtest.h>

#include "console/page_text.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(PageText, ControlsSeparatorsAndBidiControlsAreShownAsEscapes)
{
    const std::pair<QString, QString> cases[] = {
        { u"\x1b[2J\x1b]0;title\x07"_s, u"\\x1b[2J\\x1b]0;title\\x07"_s },
        { u"a\u0000b\u001fc\u007fd"_s, u"a\\x00b\\x1fc\\x7fd"_s },
        { u"\u0080\u0085\u009b\u009f"_s, u"\\x80\\x85\\x9b\\x9f"_s },
        { u"one\u2028two\u2029"_s, u"one\\u2028two\\u2029"_s },
        { u"\u202aa\u202bb\u202cc\u202dd\u202ee\u2066f\u2067g\u2068h\u2069\u200e\u200f\u061c"_s,
            u"\\u202aa\\u202bb\\u202cc\\u202dd\\u202ee\\u2066f\\u2067g\\u2068h\\u2069\\u200e\\u200f\\u061c"_s },
        { u"tab\tcr\r"_s, u"tab\\x09cr\\x0d"_s },
        // What is not a control stays as it is: Korean, marks, blanks, a backslash, emoji.
        { u"스캔-총무팀 ✅ ❌ → \u00a0\u3000 C:\\scan 😀"_s, u"스캔-총무팀 ✅ ❌ → \u00a0\u3000 C:\\scan 😀"_s },
    };
    for (const auto &[text, shown] : cases) {
        EXPECT_EQ(shown_page_text(text), shown);
        EXPECT_EQ(shown_failure_text(text), shown);
    }
    // A line feed is escaped in page text but kept in failure text, while a carriage return is
    // escaped even before a line feed.
    EXPECT_EQ(shown_page_text(u"a\nb"_s), u"a\\x0ab"_s);
    EXPECT_EQ(shown_failure_text(u"a\nb\r\n"_s), u"a\nb\\x0d\n"_s);
}

} // namespace
} // namespace tavelin
