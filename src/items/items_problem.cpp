/*
 * Builds the operator's message in one arg() call, so a "%1" in a file name stays literal.
 */
#include "items/items_problem.h"

namespace tavelin {

QString ItemsProblem::text(const QString &file) const
{
    if (line > 0)
        return QStringLiteral("%1 %2행: %3").arg(file, QString::number(line), what);
    return QStringLiteral("%1: %2").arg(file, what);
}

} // namespace tavelin
