/*
 * Checks how a log of indented lines becomes the text of a failure. Lines go in through add, at
 * depth 0 unless one is given, and come out as a list or below the action's name in a timeout or
 * failure message. The text is compared exactly, so spacing, fold counts and trimming are all
 * pinned here.
 */
#include <gtest/gtest.h>

#include "cdp/call_log.h"

using tavelin::cdp::CallLog;

namespace {

TEST(CallLog, RepeatedBlocksFoldAndNestedLinesMoveRight)
{
    CallLog log;
    log.add(QStringLiteral("waiting for getByRole('link', { name: '새로 고침' })"));
    log.add(QStringLiteral("locator resolved to <a href=\"#\">새로 고침</a>"), 1);
    log.add(QStringLiteral("attempting click action"));
    log.add(QStringLiteral("waiting for element to be visible, enabled and stable"), 1);
    log.add(QStringLiteral("element is not visible"), 1);
    // Three equal blocks of four lines fold into one whose head carries the count. The prefix "  3
    // × " is two columns wider than "  - ", so the children start at column 6 instead of 4 and
    // still sit under the head's text.
    for (int i = 0; i < 3; ++i) {
        log.add(QStringLiteral("retrying click action"));
        log.add(QStringLiteral("waiting 500ms"), 1);
        log.add(QStringLiteral("waiting for element to be visible, enabled and stable"), 1);
        log.add(QStringLiteral("element is not visible"), 1);
    }
    EXPECT_EQ(log.timeout_message(QStringLiteral("click"), 8000),
        QStringLiteral("click: Timeout 8000ms exceeded.\n"
                       "Call log:\n"
                       "  - waiting for getByRole('link', { name: '새로 고침' })\n"
                       "    - locator resolved to <a href=\"#\">새로 고침</a>\n"
                       "  - attempting click action\n"
                       "    - waiting for element to be visible, enabled and stable\n"
                       "    - element is not visible\n"
                       "  3 × retrying click action\n"
                       "      - waiting 500ms\n"
                       "      - waiting for element to be visible, enabled and stable\n"
                       "      - element is not visible"));
}

TEST(CallLog, NestedRepeatsFoldAndLongLogsKeepFirstAndLatestLines)
{
    CallLog waits;
    waits.add(QStringLiteral("waiting for locator('#x') to be visible"));
    for (int i = 0; i < 4; ++i)
        waits.add(QStringLiteral("locator resolved to hidden <div id=\"x\"></div>"), 1);
    EXPECT_EQ(waits.lines(),
        (QStringList { QStringLiteral("  - waiting for locator('#x') to be visible"),
            QStringLiteral("    4 × locator resolved to hidden <div id=\"x\"></div>") }));

    // The numbered reasons all differ, so nothing folds and the 31 added lines can shrink only by
    // trimming. The first line and the newest must survive it.
    CallLog distinct;
    distinct.add(QStringLiteral("first"));
    for (int i = 0; i < 30; ++i)
        distinct.add(QStringLiteral("reason %1").arg(i), 1);
    const QStringList lines = distinct.lines();
    ASSERT_EQ(lines.size(), CallLog::max_lines);
    EXPECT_EQ(lines.first(), QStringLiteral("  - first"));
    EXPECT_EQ(lines.last(), QStringLiteral("    - reason 29"));
    EXPECT_EQ(distinct.failure_message(QStringLiteral("fill"), QStringLiteral("boom")).section(QLatin1Char('\n'), 0, 1),
        QStringLiteral("fill: boom\nCall log:"));
    // An empty log adds no "Call log:" heading, so the message ends after the reason.
    EXPECT_EQ(CallLog().failure_message(QStringLiteral("check"), QStringLiteral("x")), QStringLiteral("check: x"));
}

} // namespace
