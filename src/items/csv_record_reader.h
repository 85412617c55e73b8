#pragma once

#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "items/items_problem.h"

namespace tavelin {

struct CsvRecord
{
    qsizetype line = 0; // 1-based, where the record starts
    std::vector<QByteArray> fields; // an empty line is one empty field

    // An empty line, or one of nothing but separators.
    bool is_empty() const;
};

// Reads RFC 4180 records from UTF-8 bytes one at a time, so that nothing of the whole file is kept
// but what the caller keeps. A line break is LF, CRLF or a lone CR; fields in double quotes may hold
// commas, line breaks and doubled quotes.
class CsvRecordReader final
{
public:
    explicit CsvRecordReader(QByteArrayView bytes);

    // The next record; false at the end, or at a malformed record, and then problem() names its line.
    bool next(CsvRecord &record);
    const ItemsProblem &problem() const { return m_problem; }

private:
    bool quoted_field(QByteArray &field);
    bool plain_field(QByteArray &field);
    bool at_line_break() const;
    void skip_line_break();
    bool fail(qsizetype line, const QString &what);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    ItemsProblem m_problem;
};

} // namespace tavelin
