#pragma once

class QHBoxLayout;
class QWidget;

namespace tavelin {

// Appends `widget` at its natural size, left-aligned, with fixed gaps on its left and right.
void add_padded(QHBoxLayout *layout, QWidget *widget, int left, int right);

} // namespace tavelin
