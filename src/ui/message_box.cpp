/*
 * Runs message boxes on the stack, each blocking its caller until closed. The text format is set
 * before exec, because Qt's default would detect markup in the text.
 */
#include "ui/message_box.h"

#include <QPushButton>

namespace tavelin {

void show_plain_box(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void show_error_box(QWidget *parent, const QString &text)
{
    show_plain_box(parent, QMessageBox::Critical, QStringLiteral("오류"), text);
}

void show_plain_box_with_action(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
    const QString &action_label, const std::function<void()> &action)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *action_button = box.addButton(action_label, QMessageBox::ActionRole);
    // Every button closes a message box; the box comes back until it is closed otherwise.
    for (;;) {
        box.exec();
        // Any other way of closing, Escape included, ends the loop.
        if (box.clickedButton() != action_button)
            return;
        // Runs while the box is hidden; the same box then opens again.
        action();
    }
}

} // namespace tavelin
