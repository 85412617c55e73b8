#pragma once

#include <QString>

namespace tavelin {

// Why an items file is refused: what is wrong and, when it is on a line, that line. Every problem
// of the file reaches the operator in one form, naming the file first.
struct ItemsProblem
{
    qsizetype line = 0; // 1-based; 0 when the problem is the whole file's
    QString what;

    bool isEmpty() const { return what.isEmpty(); }
    // "{file} {line}행: {what}", or "{file}: {what}" without a line.
    QString text(const QString &file) const;

    bool operator==(const ItemsProblem &) const = default;
};

} // namespace tavelin
