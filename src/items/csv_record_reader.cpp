#include "items/csv_record_reader.h"

#include <algorithm>

namespace tavelin {

bool CsvRecord::is_empty() const
{
    return std::all_of(fields.begin(), fields.end(), [](const QByteArray &field) { return field.isEmpty(); });
}

CsvRecordReader::CsvRecordReader(QByteArrayView bytes)
    : m_bytes(bytes)
{ }

bool CsvRecordReader::next(CsvRecord &record)
{
    if (m_pos >= m_bytes.size() || !m_problem.isEmpty())
        return false;
    record.line = m_line;
    record.fields.clear();
    for (;;) {
        QByteArray field;
        // m_pos is within the bytes here: the check at the top covers the first field, the one
        // before continue the later ones.
        const bool read = m_bytes[m_pos] == '"' ? quoted_field(field) : plain_field(field);
        if (!read)
            return false;
        record.fields.push_back(std::move(field));
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == ',') {
            ++m_pos;
            if (m_pos < m_bytes.size())
                continue;
            // A comma as the very last byte still opens a field: "a," gives "a" and an empty one.
            record.fields.emplace_back();
        }
        break;
    }
    // A line break that ends the content is consumed with its record, so the following call
    // returns false instead of giving an empty record.
    if (m_pos < m_bytes.size())
        skip_line_break();
    return true;
}

bool CsvRecordReader::quoted_field(QByteArray &field)
{
    // Line breaks inside the field advance m_line, so the opening line is kept for reporting a
    // quote that is never closed.
    const qsizetype opened = m_line;
    ++m_pos;
    for (;;) {
        if (m_pos >= m_bytes.size())
            return fail(opened, QStringLiteral("따옴표가 닫히지 않았습니다."));
        if (m_bytes[m_pos] == '"') {
            // Two quotes in a row stand for one and do not close the field: "a""b" gives a"b.
            if (m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == '"') {
                field += '"';
                m_pos += 2;
                continue;
            }
            ++m_pos;
            break;
        }
        if (at_line_break()) {
            const qsizetype start = m_pos;
            skip_line_break();
            // The break is copied as it stands, CRLF as two bytes, while m_line goes up by one.
            field += m_bytes.sliced(start, m_pos - start);
            continue;
        }
        field += m_bytes[m_pos++];
    }
    if (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !at_line_break())
        return fail(m_line, QStringLiteral("닫는 따옴표 뒤에는 쉼표나 줄바꿈이 와야 합니다."));
    return true;
}

bool CsvRecordReader::plain_field(QByteArray &field)
{
    const qsizetype start = m_pos;
    while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !at_line_break()) {
        if (m_bytes[m_pos] == '"')
            return fail(m_line, QStringLiteral("따옴표로 감싸지 않은 값 안에 따옴표가 있습니다."));
        ++m_pos;
    }
    field = m_bytes.sliced(start, m_pos - start).toByteArray();
    return true;
}

bool CsvRecordReader::at_line_break() const
{
    return m_pos < m_bytes.size() && (m_bytes[m_pos] == '\n' || m_bytes[m_pos] == '\r');
}

// CRLF is one break; after a lone CR the next character already belongs to the next line.
void CsvRecordReader::skip_line_break()
{
    if (m_bytes[m_pos] == '\r' && m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == '\n')
        ++m_pos;
    ++m_pos;
    ++m_line;
}

bool CsvRecordReader::fail(qsizetype line, const QString &what)
{
    m_problem = { line, what };
    return false;
}

} // namespace tavelin
