#pragma once

class QString;
class QWidget;

namespace tavelin {

// The modal error box titled "오류", showing `text` as plain text.
void show_error_box(QWidget *parent, const QString &text);

} // namespace tavelin
