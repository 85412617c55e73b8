#include "ui/ui_logger.h"

#include <exception>
#include <string_view>

#include <QScrollBar>
#include <QTextCursor>

#include "console/console_failure.h"
#include "console/log_line.h"
#include "platform/terminal_writer.h"
#include "ui/display_work.h"

namespace tavelin {

namespace {

const QString stdout_not_taken = QStringLiteral("표준 출력에 로그를 쓰지 못했습니다.");

// The line on standard output; a run cannot go on unseen when the output is gone.
void write_stdout_line(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    if (!platform::write_stdout_line(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        throw ConsoleFailure(stdout_not_taken);
}

} // namespace

UILogger::UILogger(QPlainTextEdit *view)
    : m_view(view)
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
        if (!m_view)
            return;
        m_view->setReadOnly(false);
        QTextCursor end(m_view->document());
        end.movePosition(QTextCursor::End);
        end.insertText(line + QLatin1Char('\n'));
        m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
        m_view->setReadOnly(true);
        // Paints the new line while the caller keeps the thread busy; queued input stays queued.
        process_display_work();
    } catch (const std::exception &) {
    } catch (...) { }
}

} // namespace tavelin
