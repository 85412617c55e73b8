#pragma once

#include <vector>

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace tavelin::test {

struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::TextFormat format = Qt::AutoText;
    QString detail; // the informative text below the text
};

// Answers every modal message box as the operator would, by pressing its first button, and keeps
// what each box showed. Polls, because a run processes events while it works.
class BoxWatcher final : public QObject
{
    Q_OBJECT

public:
    BoxWatcher();

    std::vector<ShownBox> boxes;

private:
    void poll();
    QTimer m_timer;
};

} // namespace tavelin::test
