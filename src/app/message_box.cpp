/*
 * Runs a modal box with one OK button and returns once it is closed.
 */
#include "app/message_box.h"

namespace tavelin {

void show_plain_box(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace tavelin
