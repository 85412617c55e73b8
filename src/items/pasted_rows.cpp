#include "items/pasted_rows.h"

#include <algorithm>

#include "items/field_text.h"
#include "items/items_csv.h"

namespace tavelin {

namespace {

// Lines end at LF, CRLF or a lone CR, as spreadsheets write them.
bool is_line_break(QChar c)
{
    return c == u'\n' || c == u'\r';
}

struct Line
{
    qsizetype number = 0; // 1-based, where the line starts
    QStringList cells;
};

// Splits spreadsheet text into lines of cells. A cell opening with a quote is read as a quoted cell
// when it is one (closing quote, then a tab, a line break or the end); otherwise, like spreadsheets
// do, its text is taken as it stands.
class CellReader
{
public:
    explicit CellReader(const QString &text)
        : m_text(text)
    { }

    std::vector<Line> lines()
    {
        std::vector<Line> lines;
        while (m_pos < m_text.size()) {
            Line line { m_line, {} };
            do {
                line.cells.append(cell());
            } while (take(u'\t'));
            take_line_break();
            lines.push_back(std::move(line));
        }
        return lines;
    }

private:
    QString cell()
    {
        if (peek() == u'"') {
            const qsizetype start = m_pos;
            const qsizetype start_line = m_line;
            if (QString quoted; quoted_cell(quoted))
                return quoted;
            m_pos = start;
            m_line = start_line;
        }
        QString plain;
        while (m_pos < m_text.size() && m_text[m_pos] != u'\t' && !is_line_break(m_text[m_pos]))
            plain += m_text[m_pos++];
        return plain;
    }

    bool quoted_cell(QString &cell)
    {
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c == u'"') {
                if (peek() == u'"') {
                    cell += c;
                    ++m_pos;
                    continue;
                }
                return m_pos == m_text.size() || peek() == u'\t' || is_line_break(peek());
            }
            if (c == u'\n' || (c == u'\r' && peek() != u'\n'))
                ++m_line;
            cell += c;
        }
        return false;
    }

    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    void take_line_break()
    {
        if (m_pos < m_text.size() && is_line_break(m_text[m_pos])) {
            // CRLF is one break; a lone CR or LF is one too, and the character after it is the next line's.
            if (take(u'\r'))
                take(u'\n');
            else
                take(u'\n');
            ++m_line;
        }
    }

    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }

    const QString &m_text;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
};

// A header names the very columns its cells would land on, so a password "pw" is not taken for one.
bool is_header(const QStringList &cells, int first_column)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString name = cells[i].trimmed();
        const qsizetype column = first_column + i;
        if (name != items_table_columns[column] && name.compare(items_csv_columns[column], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

QString control_problem(const Line &line, int first_column)
{
    for (qsizetype i = 0; i < line.cells.size(); ++i) {
        if (has_control_character(line.cells[i]))
            return QStringLiteral("붙여넣기 %1행: %2에 줄바꿈이나 제어 문자가 있습니다.")
                .arg(QString::number(line.number), items_table_columns[first_column + i]);
    }
    return {};
}

} // namespace

bool is_cell_paste(const QString &text)
{
    return has_control_character(text);
}

PastedRows read_pasted_rows(const QString &text, int first_column)
{
    first_column = std::clamp(first_column, 0, value_column_count - 1);
    std::vector<Line> lines = CellReader(text).lines();
    for (Line &line : lines)
        line.cells = line.cells.mid(0, value_column_count - first_column);
    if (!lines.empty() && is_header(lines.front().cells, first_column))
        lines.erase(lines.begin());

    PastedRows pasted;
    for (const Line &line : lines) {
        pasted.problem = control_problem(line, first_column);
        if (!pasted.problem.isEmpty()) {
            pasted.rows.clear();
            return pasted;
        }
        pasted.rows.push_back(line.cells);
    }
    return pasted;
}

} // namespace tavelin
