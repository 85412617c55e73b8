#pragma once

class QLineEdit;
class QWidget;

namespace tavelin {

// Widths given in characters, the width of the digit "0" in the widget's font each.
int text_width_in_chars(const QWidget &widget, int chars);
// A line edit whose text area holds `chars` characters, its frame and inner margins added.
int line_edit_width_in_chars(const QLineEdit &edit, int chars);

} // namespace tavelin
