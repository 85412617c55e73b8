#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "automation/failure_facts.h"

namespace tavelin::cdp {

// What one operation did, for its failure message. Its lines never hold fill values.
class CallLog final
{
public:
    static constexpr int max_lines = 20;

    // `depth` 0 is a step of the operation, 1 a detail of the step before it, and so on.
    void add(const QString &text, int depth = 0);
    bool empty() const { return m_lines.empty(); }

    // The printed lines: repeated blocks folded into "N × ..." and cut to the first line and the latest ones.
    QStringList lines() const;
    // The failure's message: its Korean headline, then the call, its limit, target and last state, then
    // these lines.
    QString message(const automation::FailureFacts &facts) const;

private:
    struct Line
    {
        QString text;
        int depth = 0;
        bool operator==(const Line &) const = default;
    };

    std::vector<Line> m_lines;
};

} // namespace tavelin::cdp
