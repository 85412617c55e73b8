#include "items/items_csv.h"

#include "items/csv_record_reader.h"
#include "items/field_text.h"

namespace tavelin {

namespace {

const QStringList &expected_header = items_csv_columns;

// The 1-based number of the first line that is not valid UTF-8, or 0 when every line is. Lines end
// where the records' lines end: at LF, CRLF or a lone CR.
qsizetype first_undecodable_line(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return 0;
    qsizetype line = 1;
    qsizetype start = 0;
    for (qsizetype pos = 0; pos <= bytes.size(); ++pos) {
        const bool end = pos == bytes.size() || bytes[pos] == '\n' || bytes[pos] == '\r';
        if (!end)
            continue;
        if (!bytes.sliced(start, pos - start).isValidUtf8())
            return line;
        if (pos < bytes.size() && bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n')
            ++pos;
        start = pos + 1;
        ++line;
    }
    return line;
}

bool is_header(const CsvRecord &record)
{
    if (record.fields.size() != std::size_t(expected_header.size()))
        return false;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        if (QString::fromUtf8(record.fields[i]) != expected_header[qsizetype(i)])
            return false;
    }
    return true;
}

// A wrong number of fields, else the first field that holds a control character, naming its column.
QString record_problem(const CsvRecord &record)
{
    if (record.fields.size() != std::size_t(expected_header.size()))
        return csv_line_problem(record.line,
            QStringLiteral("값이 %1개여야 하는데 %2개입니다.")
                .arg(QString::number(expected_header.size()), QString::number(record.fields.size())));
    for (std::size_t column = 0; column < record.fields.size(); ++column) {
        if (has_control_character(QString::fromUtf8(record.fields[column])))
            return csv_line_problem(record.line,
                QStringLiteral("%1에 줄바꿈이나 제어 문자가 있습니다.").arg(expected_header[qsizetype(column)]));
    }
    return {};
}

// The syntax of the whole file first, so that its first malformed line is told before any row's
// problem; also how many bytes the rows' fields take at most.
QString syntax_problem(QByteArrayView content, qsizetype &field_bytes)
{
    CsvRecordReader reader(content);
    CsvRecord record;
    field_bytes = 0;
    while (reader.next(record)) {
        for (const QByteArray &field : record.fields)
            field_bytes += field.size();
    }
    return reader.problem();
}

QString header_problem(qsizetype line)
{
    return csv_line_problem(
        line, QStringLiteral("첫 줄은 머리글 %1 이어야 합니다.").arg(expected_header.join(QLatin1Char(','))));
}

} // namespace

ItemsCsv read_items_csv(const QByteArray &bytes)
{
    QByteArrayView content(bytes);
    if (content.startsWith("\xEF\xBB\xBF"))
        content = content.sliced(3);
    if (const qsizetype bad_line = first_undecodable_line(content))
        return { {}, csv_line_problem(bad_line, QStringLiteral("UTF-8 텍스트가 아닙니다.")) };
    qsizetype field_bytes = 0;
    if (QString problem = syntax_problem(content, field_bytes); !problem.isEmpty())
        return { {}, problem };

    ItemsCsv result;
    result.rows.reserve_field_bytes(field_bytes);
    CsvRecordReader reader(content);
    CsvRecord record;
    bool header_seen = false;
    while (reader.next(record)) {
        if (record.is_empty())
            continue;
        if (!header_seen) {
            if (!is_header(record))
                return { {}, header_problem(record.line) };
            header_seen = true;
            continue;
        }
        if (QString problem = record_problem(record); !problem.isEmpty())
            return { {}, problem };
        const std::vector<QByteArray> &f = record.fields;
        result.rows.append(record.line, { f[0], f[1], f[2], f[3], f[4], f[5] });
    }
    if (!header_seen)
        return { {}, header_problem(1) };
    return result;
}

} // namespace tavelin
