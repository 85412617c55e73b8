#include "items/items_csv.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "items/cp949_text.h"
#include "items/csv_record_reader.h"
#include "items/field_text.h"
#include "items/utf8_bom.h"

namespace tavelin {

namespace {

const QString save_as_utf8 = QStringLiteral("Excel에서 'CSV UTF-8(쉼표로 분리)'로 저장하세요.");

// The 1-based number of the first line that `decodes` refuses, or 0 when it takes every line. Lines
// end where the records' lines end: at LF, CRLF or a lone CR. Neither encoding uses those bytes
// inside a character, so a line decodes alone as it does within the file.
qsizetype first_undecodable_line(QByteArrayView bytes, const std::function<bool(QByteArrayView)> &decodes)
{
    qsizetype line = 1;
    qsizetype start = 0;
    for (qsizetype pos = 0; pos <= bytes.size(); ++pos) {
        const bool end = pos == bytes.size() || bytes[pos] == '\n' || bytes[pos] == '\r';
        if (!end)
            continue;
        if (!decodes(bytes.sliced(start, pos - start)))
            return line;
        if (pos < bytes.size() && bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n')
            ++pos;
        start = pos + 1;
        ++line;
    }
    return 0;
}

bool is_utf8(QByteArrayView bytes)
{
    return bytes.isValidUtf8();
}

bool is_cp949(QByteArrayView bytes)
{
    return cp949_to_utf8(bytes).has_value();
}

// Named at the line where the more likely of the two encodings breaks off: the one that reads further.
ItemsProblem undecodable_problem(QByteArrayView content, bool bom)
{
    const qsizetype utf8_line = first_undecodable_line(content, is_utf8);
    if (bom)
        return { utf8_line, QStringLiteral("UTF-8 텍스트가 아닙니다. ") + save_as_utf8 };
    const qsizetype cp949_line = first_undecodable_line(content, is_cp949);
    return { std::max(utf8_line, cp949_line),
        QStringLiteral("UTF-8로도 CP949(EUC-KR)로도 읽을 수 없는 글자가 있습니다. ") + save_as_utf8 };
}

// The header's column names as the file writes them, each column in English or as the table names it.
std::optional<QStringList> header_names(const CsvRecord &record)
{
    if (record.fields.size() != std::size_t(items_csv_columns.size()))
        return std::nullopt;
    QStringList names;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const QString name = QString::fromUtf8(record.fields[i]).trimmed();
        if (name != items_csv_columns[qsizetype(i)] && name != items_table_columns[qsizetype(i)])
            return std::nullopt;
        names.append(name);
    }
    return names;
}

// A wrong number of fields, else the first field that holds a control character, naming its column.
ItemsProblem record_problem(const CsvRecord &record, const QStringList &columns)
{
    if (record.fields.size() != std::size_t(columns.size()))
        return { record.line,
            QStringLiteral("값이 %1개여야 하는데 %2개입니다.")
                .arg(QString::number(columns.size()), QString::number(record.fields.size())) };
    for (std::size_t column = 0; column < record.fields.size(); ++column) {
        if (has_control_character(QString::fromUtf8(record.fields[column])))
            return { record.line,
                QStringLiteral("%1에 줄바꿈이나 제어 문자가 있습니다.").arg(columns[qsizetype(column)]) };
    }
    return {};
}

// The syntax of the whole file first, so that its first malformed line is told before any row's
// problem; also how many bytes the rows' fields take at most.
ItemsProblem syntax_problem(QByteArrayView content, qsizetype &field_bytes)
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

ItemsProblem header_problem(qsizetype line)
{
    return { line,
        QStringLiteral("첫 줄은 머리글 %1 또는 %2 이어야 합니다.")
            .arg(items_csv_columns.join(QLatin1Char(',')), items_table_columns.join(QLatin1Char(','))) };
}

ItemsCsv refused(ItemsProblem problem)
{
    ItemsCsv result;
    result.problem = std::move(problem);
    return result;
}

} // namespace

ItemsCsv read_items_csv(const QByteArray &bytes)
{
    QByteArrayView content(bytes);
    const bool bom = content.startsWith(utf8_bom);
    if (bom)
        content = content.sliced(qstrlen(utf8_bom));
    ItemsEncoding encoding = ItemsEncoding::Utf8;
    QByteArray converted;
    if (!content.isValidUtf8()) {
        std::optional<QByteArray> utf8 = bom ? std::nullopt : cp949_to_utf8(content);
        if (!utf8)
            return refused(undecodable_problem(content, bom));
        converted = std::move(*utf8);
        content = converted;
        encoding = ItemsEncoding::Cp949;
    }
    qsizetype field_bytes = 0;
    if (ItemsProblem problem = syntax_problem(content, field_bytes); !problem.isEmpty())
        return refused(std::move(problem));

    ItemsCsv result;
    result.encoding = encoding;
    result.rows.reserve_field_bytes(field_bytes);
    CsvRecordReader reader(content);
    CsvRecord record;
    std::optional<QStringList> columns;
    while (reader.next(record)) {
        if (record.is_empty())
            continue;
        if (!columns) {
            columns = header_names(record);
            if (!columns)
                return refused(header_problem(record.line));
            continue;
        }
        if (ItemsProblem problem = record_problem(record, *columns); !problem.isEmpty())
            return refused(std::move(problem));
        const std::vector<QByteArray> &f = record.fields;
        result.rows.append(record.line, { f[0], f[1], f[2], f[3], f[4], f[5] });
    }
    if (!columns)
        return refused(header_problem(1));
    return result;
}

} // namespace tavelin
