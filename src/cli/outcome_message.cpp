/*
 * Reduces a run's text to a single line for use within another line.
 */
#include "outcome_message.h"

#include <QRegularExpression>

namespace tavelin {

QString one_line_message(const RunOutcome &outcome)
{
    if (outcome.kind == RunOutcome::Kind::Success)
        return {};
    QString text = outcome.text;
    if (!outcome.items.empty()) {
        const QString result = QStringLiteral("\n\n") + outcome.result_line();
        // Cut only as an exact ending, so the same words elsewhere in the text stay.
        if (text.endsWith(result))
            text.chop(result.size());
    }
    static const QRegularExpression controls(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}-\\x{9f}]+"));
    return text.replace(controls, QStringLiteral(" ")).trimmed();
}

} // namespace tavelin
