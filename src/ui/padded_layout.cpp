/*
 * Adds three layout items: a spacing, the widget without stretch, and another spacing.
 */
#include "ui/padded_layout.h"

#include <QHBoxLayout>
#include <QWidget>

namespace tavelin {

void add_padded(QHBoxLayout *layout, QWidget *widget, int left, int right)
{
    layout->addSpacing(left);
    layout->addWidget(widget, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addSpacing(right);
}

} // namespace tavelin
