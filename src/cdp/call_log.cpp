/*
 * Collects the steps of an operation as flat text lines with a depth and turns them into readable
 * output on demand. lines() rebuilds a tree from the depths, folds equal neighbours while
 * rendering it and trims the result; message() puts that under the facts of a failure. The stored
 * lines stay as added, since the tree is built afresh on each call.
 */
#include "cdp/call_log.h"

namespace tavelin::cdp {

namespace {

struct Block
{
    QString text;
    std::vector<Block> children;
    bool operator==(const Block &) const = default;
};

// Takes lines from `index` on while they are at least `depth` deep, each with the deeper lines
// after it as children. The recursion shares `index`, so no line is taken twice. Depths 0, 1, 1, 0
// give two blocks, the first with two children.
template <typename Line> std::vector<Block> build_blocks(const std::vector<Line> &lines, std::size_t &index, int depth)
{
    std::vector<Block> blocks;
    while (index < lines.size() && lines[index].depth >= depth) {
        Block block { lines[index].text, {} };
        ++index;
        block.children = build_blocks(lines, index, depth + 1);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

void render(const std::vector<Block> &blocks, const QString &indent, QStringList &out)
{
    for (std::size_t i = 0; i < blocks.size();) {
        std::size_t repeat = 1;
        // Equality includes the children, so steps with the same text but different details stay
        // apart. A, A, B prints as "2 × A" and "- B".
        while (i + repeat < blocks.size() && blocks[i + repeat] == blocks[i])
            ++repeat;
        if (repeat == 1) {
            out << indent + QStringLiteral("- ") + blocks[i].text;
            render(blocks[i].children, indent + QStringLiteral("  "), out);
        } else {
            out << indent + QStringLiteral("%1 × ").arg(repeat) + blocks[i].text;
            render(blocks[i].children, indent + QStringLiteral("    "), out);
        }
        i += repeat;
    }
}

} // namespace

void CallLog::add(const QString &text, int depth)
{
    m_lines.push_back({ text, depth });
}

QStringList CallLog::lines() const
{
    std::size_t index = 0;
    std::vector<Block> roots;
    while (index < m_lines.size()) {
        // A line deeper than any before it still starts a block of its own.
        std::vector<Block> more = build_blocks(m_lines, index, m_lines[index].depth);
        roots.insert(roots.end(), more.begin(), more.end());
    }
    QStringList out;
    render(roots, QStringLiteral("  "), out);
    // The cut comes after folding: 25 printed lines become the first plus the last 19.
    if (out.size() > max_lines) {
        QStringList kept { out.first() };
        kept << out.mid(out.size() - (max_lines - 1));
        return kept;
    }
    return out;
}

QString CallLog::message(const automation::FailureFacts &facts) const
{
    QStringList call { QStringLiteral("동작: ") + facts.operation };
    if (facts.limit_ms > 0)
        call << QStringLiteral("제한: ") + automation::limit_text(facts.limit_ms);
    if (!facts.target.isEmpty())
        call << QStringLiteral("대상: ") + facts.target;
    QString message = automation::failure_headline(facts) + QLatin1Char('\n') + call.join(QStringLiteral(" · "));
    // What the call was waiting on matters only to a call that ran out of time.
    if (const QString reason = automation::reason_text(facts.last_reason);
        facts.kind == automation::FailureFacts::Kind::Timeout && !reason.isEmpty())
        message += QStringLiteral("\n마지막 상태: ") + reason;
    if (facts.kind == automation::FailureFacts::Kind::Ambiguous && !facts.detail.isEmpty())
        message += QStringLiteral("\n찾은 요소:\n") + facts.detail;
    if (!m_lines.empty())
        message += QStringLiteral("\n진행 기록:\n") + lines().join(QLatin1Char('\n'));
    return message;
}

} // namespace tavelin::cdp
