#include "ui/ui_logger.h"

#include <exception>

#include <QScrollBar>
#include <QTextCursor>

#include "console/log_line.h"
#include "ui/display_work.h"

namespace tavelin {

UILogger::UILogger(QPlainTextEdit *view)
    : t(view)
{ }

void UILogger::log(const QString &msg)
{
    const QString line = format_log_line(msg);
    write_stdout_line(line);
    show_in_pane(line);
}

void UILogger::log_despite_stdout(const QString &msg)
{
    const QString line = format_log_line(msg);
    try {
        write_stdout_line(line);
    } catch (const std::exception &) {
        // Standard output may be closed or full; the pane still shows the line.
    }
    show_in_pane(line);
}

void UILogger::show_in_pane(const QString &line)
{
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
        process_display_work();
    } catch (const std::exception &) {
    } catch (...) { }
}

} // namespace tavelin
