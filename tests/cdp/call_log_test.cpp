/*
 * Checks how CallLog turns recorded steps into the indented log of a failure message. The tests
 * add steps at level 0 or 1, then compare lines(), or message(), which puts two lines and a
 * heading ahead of the same log. Neighbouring blocks that repeat must fold into one with a count,
 * and a long log must come down to max_lines.
 */
#include <gtest/gtest.h>

#include "cdp/call_log.h"

using tavelin::cdp::CallLog;

namespace {

TEST(CallLog, RepeatedBlocksFoldAndTheMessageLeadsWithTheOperatorsSentence)
{
    CallLog log;
    log.add(QStringLiteral("\"work\" 프레임의 링크 \"새로 고침\" 찾는 중"));
    log.add(QStringLiteral("찾음: <a href=\"#\">새로 고침</a>"), 1);
    log.add(QStringLiteral("클릭 시도"));
    log.add(QStringLiteral("상태 확인"), 1);
    log.add(QStringLiteral("상태 아님: 화면에 보이지 않음"), 1);
    // The first attempt is worded differently from the retries, so only these three blocks are
    // equal. The 5 + 3 × 4 = 17 steps must come out as 5 + 4 = 9 lines.
    for (int i = 0; i < 3; ++i) {
        log.add(QStringLiteral("클릭 다시 시도"));
        log.add(QStringLiteral("0.5초 쉼"), 1);
        log.add(QStringLiteral("상태 확인"), 1);
        log.add(QStringLiteral("상태 아님: 화면에 보이지 않음"), 1);
    }
    tavelin::automation::FailureFacts facts;
    facts.kind = tavelin::automation::FailureFacts::Kind::Timeout;
    facts.operation = QStringLiteral("click");
    facts.target = QStringLiteral("\"work\" 프레임의 링크 \"새로 고침\"");
    facts.frame = QStringLiteral("\"work\" 프레임");
    facts.limit_ms = 8000;
    facts.last_reason = tavelin::automation::FailureFacts::Reason::Hidden;
    const QStringList lines = log.message(facts).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], tavelin::automation::failure_headline(facts));
    // The 8000 ms limit has to show in seconds, beside the target.
    EXPECT_TRUE(lines[1].contains(facts.target) && lines[1].contains(QStringLiteral("8초"))) << lines[1].toStdString();
    const qsizetype heading = lines.indexOf(QStringLiteral("진행 기록:"));
    // Indexes 0 and 1 belong to the headline and the target line, and indexOf gives -1 when the
    // heading is absent.
    ASSERT_GT(heading, 1);
    // The count replaces the dash of a folded block, and the steps below it move in by two more
    // spaces.
    EXPECT_EQ(lines.mid(heading + 1),
        (QStringList { QStringLiteral("  - \"work\" 프레임의 링크 \"새로 고침\" 찾는 중"),
            QStringLiteral("    - 찾음: <a href=\"#\">새로 고침</a>"), QStringLiteral("  - 클릭 시도"),
            QStringLiteral("    - 상태 확인"), QStringLiteral("    - 상태 아님: 화면에 보이지 않음"),
            QStringLiteral("  3 × 클릭 다시 시도"), QStringLiteral("      - 0.5초 쉼"),
            QStringLiteral("      - 상태 확인"), QStringLiteral("      - 상태 아님: 화면에 보이지 않음") }));
}

TEST(CallLog, NestedRepeatsFoldAndLongLogsKeepFirstAndLatestLines)
{
    CallLog waits;
    waits.add(QStringLiteral("요소 #x 보이기를 기다리는 중"));
    // Here the repeated block is a single nested line, so four equal steps fold under a parent
    // that is not repeated.
    for (int i = 0; i < 4; ++i)
        waits.add(QStringLiteral("찾음(숨겨짐): <div id=\"x\"></div>"), 1);
    EXPECT_EQ(waits.lines(),
        (QStringList { QStringLiteral("  - 요소 #x 보이기를 기다리는 중"),
            QStringLiteral("    4 × 찾음(숨겨짐): <div id=\"x\"></div>") }));

    CallLog distinct;
    distinct.add(QStringLiteral("first"));
    // The number makes each line different, so nothing can fold and only the length limit shortens
    // the log.
    for (int i = 0; i < 30; ++i)
        distinct.add(QStringLiteral("reason %1").arg(i), 1);
    const QStringList lines = distinct.lines();
    ASSERT_EQ(lines.size(), CallLog::max_lines);
    EXPECT_EQ(lines.first(), QStringLiteral("  - first"));
    EXPECT_EQ(lines.last(), QStringLiteral("    - reason 29"));
    tavelin::automation::FailureFacts facts;
    facts.operation = QStringLiteral("fill");
    facts.detail = QStringLiteral("boom");
    // Two leading lines, one heading, then the shortened log. With an empty log the heading goes
    // too, which leaves two.
    EXPECT_EQ(distinct.message(facts).split(QLatin1Char('\n')).size(), 2 + 1 + CallLog::max_lines);
    EXPECT_EQ(CallLog().message(facts).split(QLatin1Char('\n')).size(), 2) << "no log, no log heading";
}

} // namespace
