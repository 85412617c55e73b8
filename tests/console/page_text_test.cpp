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

TEST(PageText, LongTextIsCutAfterItsFirst300CharactersWithTheRestCounted)
{
    const QString emoji = QStringLiteral("😀"); // two UTF-16 units, one character
    const std::pair<QString, QString> cases[] = {
        { QString(300, u'a'), QString(300, u'a') },
        { QString(301, u'a'), QString(300, u'a') + u"…(1자 생략)"_s },
        { QString(299, u'a') + emoji + emoji, QString(299, u'a') + emoji + u"…(1자 생략)"_s },
        { emoji.repeated(400), emoji.repeated(300) + u"…(100자 생략)"_s },
        { QString(100000, u'가'), QString(300, u'가') + u"…(99700자 생략)"_s },
    };
    for (const auto &[text, cut] : cases) {
        EXPECT_EQ(cut_page_text(text), cut) << text.size();
        EXPECT_EQ(shown_page_text(text), cut) << text.size();
    }
    // Cut before it is escaped: the controls of what is kept are shown, none of the rest.
    EXPECT_EQ(shown_page_text(QString(300, u'\x1b') + u"tail"_s), u"\\x1b"_s.repeated(300) + u"…(4자 생략)"_s);
    // A failure text keeps its lines; each is cut on its own.
    EXPECT_EQ(shown_failure_text(u"call log:\n"_s + QString(301, u'b') + u"\nend"_s),
        u"call log:\n"_s + QString(300, u'b') + u"…(1자 생략)\nend"_s);
}

} // namespace
} // namespace tavelin
