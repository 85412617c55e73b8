#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tavelin {

// A modal box that shows its text as plain text: input and console values such as "<i>21" or
// "R&amp;D" reach the operator as typed, never as markup.
// `detail`, when given, stands below the text in the same plain form.
void show_plain_box(
    QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text, const QString &detail = {});

// That box as the error box titled "오류".
void show_error_box(QWidget *parent, const QString &text);

// The same with one more button, `action_label`, that runs `action` and shows the box again. Escape
// and Enter close the box, also once it is back.
void show_plain_box_with_action(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
    const QString &action_label, const std::function<void()> &action, const QString &detail = {});

} // namespace tavelin
