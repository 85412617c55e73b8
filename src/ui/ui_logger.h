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

private:
    QPointer<QPlainTextEdit> t; // borrowed from the window, which may already have destroyed it
};

} // namespace tavelin
