/*
 * Looks every 10 ms for a visible modal message box, records what it shows and answers it,
 * skipping other modal windows.
 */
#include "box_watcher.h"

#include <QAbstractButton>
#include <QApplication>

namespace tavelin::test {

BoxWatcher::BoxWatcher()
{
    connect(&m_timer, &QTimer::timeout, this, &BoxWatcher::poll);
    m_timer.start(10);
}

void BoxWatcher::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    ShownBox shown { box->windowTitle(), box->text(), box->icon(), {}, box->textFormat(), box->informativeText() };
    for (QAbstractButton *button : box->buttons())
        shown.buttons << button->text();
    boxes.push_back(shown);
    // Last on purpose: the click may close the box, so its texts are copied first.
    box->buttons().first()->click();
}

} // namespace tavelin::test
