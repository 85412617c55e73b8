#include "ui/text_width.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>

namespace tavelin {

int text_width_in_chars(const QWidget &widget, int chars)
{
    return chars * widget.fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

int line_edit_width_in_chars(const QLineEdit &edit, int chars)
{
    // QLineEdit's own size hint is 17 "x" wide plus the style's frame and margins: keep the latter.
    constexpr int hint_chars = 17;
    const int frame_and_margins
        = edit.sizeHint().width() - hint_chars * edit.fontMetrics().horizontalAdvance(QLatin1Char('x'));
    return frame_and_margins + text_width_in_chars(edit, chars);
}

} // namespace tavelin
