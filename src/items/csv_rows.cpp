/*
 * Stores rows by appending their fields to one buffer and noting where each ends, and rebuilds the
 * strings on request. A field starts where the one before it ends, across rows too, so rows can
 * only be added at the end.
 */
#include "items/csv_rows.h"

namespace tavelin {

void CsvRows::reserve_field_bytes(qsizetype bytes)
{
    m_fields.reserve(bytes);
}

void CsvRows::append(qsizetype line, const std::array<QByteArrayView, field_count> &fields)
{
    Row row;
    row.line = quint32(line);
    for (std::size_t column = 0; column < field_count; ++column) {
        m_fields.append(fields[column]);
        row.ends[column] = quint32(m_fields.size());
    }
    m_rows.push_back(row);
}

QString CsvRows::field(std::size_t row, std::size_t column) const
{
    const Row &r = m_rows[row];
    // With a first row of ab, c, 21, u, p, p the ends are 2, 3, 5, 6, 7, 8: column 2 spans 3 to 5,
    // and the next row's column 0 starts at 8.
    quint32 start = 0;
    if (column > 0)
        start = r.ends[column - 1];
    else if (row > 0)
        start = m_rows[row - 1].ends[field_count - 1];
    return QString::fromUtf8(QByteArrayView(m_fields).sliced(start, r.ends[column] - start));
}

RowValues CsvRows::operator[](std::size_t row) const
{
    // The columns fill RowValues in its member order: name, host, port, user, pw, pw_confirm.
    return { field(row, 0), field(row, 1), field(row, 2), field(row, 3), field(row, 4), field(row, 5) };
}

std::vector<RowValues> CsvRows::values() const
{
    std::vector<RowValues> values;
    values.reserve(size());
    for (std::size_t row = 0; row < size(); ++row)
        values.push_back((*this)[row]);
    return values;
}

} // namespace tavelin
