/*
 * Tests characters by Unicode category: controls such as tab and line feed, and the separators
 * U+2028 and U+2029.
 */
#include "items/field_text.h"

#include <algorithm>

namespace tavelin {

bool is_control_character(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

bool has_control_character(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), is_control_character);
}

} // namespace tavelin
