#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tavelin {

// A modal box that shows its text as plain text: input and console values such as "<i>21" or
// "R&amp;D" reach the operator as typed, never as markup.
void show_plain_box(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text);

} // namespace tavelin
