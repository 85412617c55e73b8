/*
 * Checks how raw rows become a PreparedRun: the trimmed sign-in, the collected items and, in
 * parallel, the request row each item came from. Those row numbers must stay right when rows are
 * skipped or left out. prepare_check takes the same request but looks at the sign-in only.
 */
#include <gtest/gtest.h>

#include "console/run_preparation.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

RowValues row(const QString &name)
{
    return { name, QStringLiteral(" 192.0.2.10 "), QStringLiteral("２１"), QStringLiteral("scanner"),
        QStringLiteral(" pw "), QStringLiteral(" pw ") };
}

// A row of only a port is no item: the items after it keep their own rows.
const std::vector<RowValues> rows = { row(QStringLiteral("하나")), { {}, {}, QStringLiteral("21"), {}, {}, {} },
    row(QStringLiteral(" 둘 ")), row(QStringLiteral("셋")) };

TEST(PrepareRun, GivesTheRunTheTrimmedSignInTheCollectedItemsAndTheirRows)
{
    const PreparedRun run = prepare_run(
        { { QStringLiteral(" 127.0.0.1:8080\u3000"), QStringLiteral(" admin "), QStringLiteral(" secret ") }, rows,
            false });

    // The message reads the problem only when the expectation fails, so an empty optional is not
    // dereferenced.
    EXPECT_FALSE(run.problem.has_value()) << run.problem->text.toStdString();
    EXPECT_EQ(run.request.sign_in,
        (SignIn { QStringLiteral("127.0.0.1:8080"), QStringLiteral("admin"), QStringLiteral(" secret ") }));
    EXPECT_EQ(run.request.items, collect_items(rows));
    // Row 1 holds only a port and gives no item, so the three items point to rows 0, 2 and 3.
    EXPECT_EQ(run.rows, (std::vector<std::size_t> { 0, 2, 3 }));
    EXPECT_FALSE(run.request.headful);
}

TEST(PrepareRun, WithoutRowsLeavesOutTheirItemsAndKeepsTheOthersRows)
{
    const PreparedRun run = prepare_run({ { QStringLiteral("127.0.0.1"), QStringLiteral("admin"), {} }, rows });

    // The 2 is a request row, not an item position: it removes 둘, the item at position 1. Read as
    // a position it would remove 셋.
    const PreparedRun rest = without_rows(run, { 2 });
    ASSERT_EQ(rest.request.items.size(), 2u);
    EXPECT_EQ(rest.request.items[0].name, QStringLiteral("하나"));
    EXPECT_EQ(rest.request.items[1].name, QStringLiteral("셋"));
    EXPECT_EQ(rest.rows, (std::vector<std::size_t> { 0, 3 }));
    EXPECT_EQ(rest.request.sign_in, run.request.sign_in);

    // The rows to leave out need not be sorted.
    const PreparedRun none = without_rows(run, { 3, 0, 2 });
    EXPECT_TRUE(none.request.items.empty());
    EXPECT_TRUE(none.rows.empty());
}

TEST(PrepareCheck, ChecksTheSignInAndNotTheRows)
{
    // This row has no host and a port that is no number, either of which would be a problem for
    // prepare_run.
    const std::vector<RowValues> broken = { { QStringLiteral("이름만"), {}, QStringLiteral("x"), {}, {}, {} } };
    const PreparedRun check
        = prepare_check({ { QStringLiteral(" 127.0.0.1:8080 "), QStringLiteral(" admin "), {} }, broken });
    EXPECT_FALSE(check.problem.has_value());
    EXPECT_EQ(check.request.sign_in.printer_address, QStringLiteral("127.0.0.1:8080"));
    EXPECT_TRUE(check.request.items.empty());

    const PreparedRun no_admin = prepare_check({ { QStringLiteral("127.0.0.1:8080"), QStringLiteral(" "), {} }, {} });
    ASSERT_TRUE(no_admin.problem.has_value());
    EXPECT_EQ(no_admin.problem->kind, RunOutcome::Kind::InputProblem);
    EXPECT_EQ(no_admin.problem->text, QStringLiteral("관리자 ID를 입력하세요."));
}

} // namespace
} // namespace tavelin
