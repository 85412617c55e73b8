#pragma once

#include <ostream>

#include <QString>
#include <QStringList>

// Readable GoogleTest failure output for Qt text types.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "{\n";
    for (const QString &line : list)
        *os << "  \"" << line.toStdString() << "\"\n";
    *os << '}';
}
