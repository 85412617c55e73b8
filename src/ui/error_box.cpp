/*
 * Blocks in a nested event loop until the operator closes the stack-allocated box.
 */
#include "ui/error_box.h"

#include <QMessageBox>

namespace tavelin {

void show_error_box(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("오류"), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace tavelin
