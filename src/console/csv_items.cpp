/*
 * Reads the bytes of an items file into destination rows, or into one problem text that names the
 * line. read_csv_items drops a byte-order mark, checks the encoding line by line, splits the text
 * into records, matches the header and then checks each record before turning it into a row. The
 * first problem ends the reading, and no rows are returned with it. Line numbers are carried along
 * from the parser, because a quoted field may span several lines.
 */
#include "csv_items.h"

#include <algorithm>

#include <QStringDecoder>
#include <QStringList>

#include "console/field_text.h"

namespace tavelin {

namespace {

// The order matters twice: the header must match it exactly, and the column index picks the name
// shown in a problem.
const QStringList &expected_header = csv_item_columns;

// Both values go into one arg call, so a "%1" inside `what` is not filled in again.
QString line_problem(qsizetype line, const QString &what)
{
    return QStringLiteral("CSV %1행: %2").arg(QString::number(line), what);
}

// The 1-based number of the first line that is not valid UTF-8, or 0 when every line is.
qsizetype first_undecodable_line(const QByteArray &bytes)
{
    qsizetype line = 1;
    // Splitting raw bytes is sound because the byte of a line feed never occurs inside a
    // multi-byte UTF-8 character.
    for (const QByteArray &part : bytes.split('\n')) {
        // Stateless makes a character cut off at the end of the line an error at once, instead of
        // holding it back for more input.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(part);
        if (decoder.hasError())
            return line;
        ++line;
    }
    return 0;
}

struct Record
{
    // The line on which the record starts; it may end on a later one.
    qsizetype line = 0;
    QStringList fields;
    bool blank = false; // an empty line
};

// RFC 4180 records; a line break is LF, CRLF or a lone CR.
bool parse_records(const QString &text, std::vector<Record> &records, QString &problem)
{
    qsizetype line = 1;
    qsizetype i = 0;
    const qsizetype size = text.size();
    auto at_line_break = [&](qsizetype pos) { return pos < size && (text[pos] == u'\n' || text[pos] == u'\r'); };
    // Call only at a line break. CRLF moves two characters but counts as one line.
    auto skip_line_break = [&](qsizetype &pos) {
        if (text[pos] == u'\r' && pos + 1 < size && text[pos + 1] == u'\n')
            ++pos;
        ++pos;
        ++line;
    };

    while (i < size) {
        Record record;
        record.line = line;
        // Decided before the fields are read, as an empty line also yields one empty field. A line
        // holding just "" is therefore not blank and later fails the field count with 1 instead of
        // 6.
        record.blank = at_line_break(i);
        for (;;) {
            QString field;
            if (i < size && text[i] == u'"') {
                // An unclosed quote runs to the end of the text, so the problem names the line
                // where it opened.
                const qsizetype opened = line;
                ++i;
                for (;;) {
                    if (i >= size) {
                        problem = line_problem(opened, QStringLiteral("따옴표가 닫히지 않았습니다."));
                        return false;
                    }
                    if (text[i] == u'"') {
                        // A doubled quote stands for one: "a""b" reads as a"b.
                        if (i + 1 < size && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (at_line_break(i)) {
                        // The break is kept in the field so that record_problem can refuse it by
                        // column name, and skipped through the helper so that the line count stays
                        // right.
                        const bool crlf = text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n';
                        field += crlf ? QStringLiteral("\r\n") : QString(text[i]);
                        skip_line_break(i);
                        continue;
                    }
                    field += text[i++];
                }
                if (i < size && text[i] != u',' && !at_line_break(i)) {
                    problem = line_problem(line, QStringLiteral("닫는 따옴표 뒤에는 쉼표나 줄바꿈이 와야 합니다."));
                    return false;
                }
            } else {
                while (i < size && text[i] != u',' && !at_line_break(i)) {
                    if (text[i] == u'"') {
                        problem = line_problem(line, QStringLiteral("따옴표로 감싸지 않은 값 안에 따옴표가 있습니다."));
                        return false;
                    }
                    field += text[i++];
                }
            }
            record.fields.append(field);
            // A comma promises another field, even at the end of the text: "a," gives two fields,
            // the second empty.
            if (i < size && text[i] == u',') {
                ++i;
                continue;
            }
            break;
        }
        // What is left here can only be a line break. One at the very end of the text adds no
        // empty record.
        if (i < size)
            skip_line_break(i);
        records.push_back(std::move(record));
    }
    return true;
}

// A wrong number of fields, else the first field that holds a control character, naming its column.
QString record_problem(const Record &record)
{
    // Checked first, because the loop below uses the same index for expected_header.
    if (record.fields.size() != expected_header.size())
        return line_problem(record.line,
            QStringLiteral("값이 %1개여야 하는데 %2개입니다.")
                .arg(QString::number(expected_header.size()), QString::number(record.fields.size())));
    for (qsizetype column = 0; column < record.fields.size(); ++column) {
        if (has_control_character(record.fields[column]))
            return line_problem(
                record.line, QStringLiteral("%1에 줄바꿈이나 제어 문자가 있습니다.").arg(expected_header[column]));
    }
    return {};
}

} // namespace

CsvItems read_csv_items(const QByteArray &bytes)
{
    CsvItems result;
    // Left in place, the mark would become part of the first column name and the header would not
    // match.
    QByteArray content = bytes;
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    if (const qsizetype bad_line = first_undecodable_line(content)) {
        result.problem = line_problem(bad_line, QStringLiteral("UTF-8 텍스트가 아닙니다."));
        return result;
    }
    const QString text = QString::fromUtf8(content);

    std::vector<Record> records;
    if (!parse_records(text, records, result.problem))
        return result;

    auto header = records.begin();
    while (header != records.end() && header->blank)
        ++header;
    if (header == records.end() || header->fields != expected_header) {
        result.problem = line_problem(header == records.end() ? 1 : header->line,
            QStringLiteral("첫 줄은 머리글 %1 이어야 합니다.").arg(expected_header.join(QLatin1Char(','))));
        return result;
    }
    for (auto record = header + 1; record != records.end(); ++record) {
        if (record->blank)
            continue;
        // Returns a fresh result, dropping the rows read so far, so a caller never gets part of a
        // file.
        if (const QString problem = record_problem(*record); !problem.isEmpty())
            return { {}, {}, problem };
        const QStringList &f = record->fields;
        // record_problem has made sure of six fields; they are assigned by position.
        result.rows.push_back({ f[0], f[1], f[2], f[3], f[4], f[5] });
        // Pushed together with the row, so lines[n] belongs to rows[n].
        result.lines.push_back(record->line);
    }
    return result;
}

} // namespace tavelin
