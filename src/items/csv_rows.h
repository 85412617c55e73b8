#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>

#include "items/item_collection.h"

namespace tavelin {

// The rows read from an items file, kept compact: the fields' UTF-8 bytes one after the other in one
// buffer, and per row only where its six fields end and the line it starts on. A 10 MB file of short
// rows would take many times its size as strings; this takes a few times at most.
class CsvRows final
{
public:
    static constexpr std::size_t field_count = 6;

    void reserve_field_bytes(qsizetype bytes);
    void append(qsizetype line, const std::array<QByteArrayView, field_count> &fields);

    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    RowValues operator[](std::size_t row) const;
    // The 1-based line on which the row starts.
    qsizetype line(std::size_t row) const { return m_rows[row].line; }
    std::vector<RowValues> values() const;

private:
    struct Row
    {
        quint32 line = 0;
        std::array<quint32, field_count> ends {};
    };

    QString field(std::size_t row, std::size_t column) const;

    QByteArray m_fields;
    std::deque<Row> m_rows; // grows by blocks: no copy of the whole on the way
};

} // namespace tavelin
