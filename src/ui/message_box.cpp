#include "ui/message_box.h"

#include <QAbstractButton>
#include <QPushButton>

namespace tavelin {

namespace {

void make_plain(QMessageBox &box, const QString &detail)
{
    box.setTextFormat(Qt::PlainText);
    // The window's own sentences, free of markup characters.
    if (!detail.isEmpty())
        box.setInformativeText(detail);
}

} // namespace

void show_plain_box(
    QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text, const QString &detail)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    make_plain(box, detail);
    box.exec();
}

void show_error_box(QWidget *parent, const QString &text)
{
    show_plain_box(parent, QMessageBox::Critical, QStringLiteral("오류"), text);
}

void show_plain_box_with_action(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
    const QString &action_label, const std::function<void()> &action, const QString &detail)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    make_plain(box, detail);
    QAbstractButton *ok = box.button(QMessageBox::Ok);
    QPushButton *action_button = box.addButton(action_label, QMessageBox::ActionRole);
    // Left to itself the box finds no escape button among these two, and after the action it would
    // take Enter for the action button that had the focus.
    box.setEscapeButton(ok);
    // Every button closes a message box; the box comes back until it is closed otherwise.
    for (;;) {
        box.setDefaultButton(QMessageBox::Ok);
        ok->setFocus(Qt::OtherFocusReason);
        box.exec();
        if (box.clickedButton() != action_button)
            return;
        action();
    }
}

} // namespace tavelin
