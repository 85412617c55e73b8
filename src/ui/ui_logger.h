#pragma once

#include <QPlainTextEdit>
#include <QPointer>

#include "console/progress_log.h"

namespace tavelin {

// The window's progress log: each line goes to standard output first, then to the log pane, which
// is repainted at once so that it stays current while a run keeps the user-interface thread busy.
class UILogger final : public ProgressLog
{
public:
    explicit UILogger(QPlainTextEdit *view);

    // Failures of the pane are swallowed; a failure of standard output reaches the caller and the
    // pane is then left untouched.
    void log(const QString &msg) override;
    // The same, but a failure of standard output is swallowed and the pane still gets the line: for
    // the window's own notices, which must not keep it from opening.
    void log_despite_stdout(const QString &msg);

private:
    void show_in_pane(const QString &line);

    QPointer<QPlainTextEdit> m_view; // borrowed from the window, which may already have destroyed it
};

} // namespace tavelin
