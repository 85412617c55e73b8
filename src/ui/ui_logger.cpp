#include "ui/ui_logger.h"

#include <exception>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTextCursor>

#include "console/log_line.h"

namespace tavelin {

UILogger::UILogger(QPlainTextEdit *view)
    : t(view)
{ }

void UILogger::log(const QString &msg)
{
    const QString line = format_log_line(msg);
    write_stdout_line(line);

    try {
        if (!t)
            return;
        t->setReadOnly(false);
        QTextCursor end(t->document());
        end.movePosition(QTextCursor::End);
        end.insertText(line + QLatin1Char('\n'));
        t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
        t->setReadOnly(true);
        // Paints the new line while the caller keeps the thread busy; queued input stays queued.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } catch (const std::exception &) {
    } catch (...) { }
}

} // namespace tavelin
