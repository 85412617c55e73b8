/*
 * Checks that a report written by report_csv can be read back to tell which rows are already
 * registered on a given printer. Each test puts bytes on disk with written() and passes the path
 * to read_earlier_report(). The first then asks rows_on() about a printer and a prepared run, and
 * gets zero-based row indexes, not line numbers. The second feeds in files that must be refused.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli/registered_rows.h"
#include "cli/report_csv.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

const QByteArray items_file = "name,host,port,user,pw,pw_confirm\n"
                              "하나,192.0.2.10,21,scanner,a,a\n"
                              "\"둘, 셋\", 192.0.2.11 ,+2121,anonymous,,\n"
                              "넷,192.0.2.12,21,u,b,b\n"
                              "다섯,192.0.2.13,21,u,c,c\n";

RunOutcome ended(std::vector<ItemOutcome> items)
{
    RunOutcome outcome;
    outcome.kind = RunOutcome::Kind::Failure;
    outcome.text = QStringLiteral("실패");
    outcome.items = std::move(items);
    return outcome;
}

QString written(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("earlier.csv"));
    QFile file(path);
    // EXPECT and not ASSERT, which needs a function returning void. The file closes when this
    // function returns, so the reader sees the whole content.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

// The run tavelin-cli prepares from an items file.
PreparedRun run_of(const ItemsCsv &items_csv)
{
    return prepare_run({ { QStringLiteral("127.0.0.1"), QStringLiteral("admin"), {} }, items_csv.rows.values() });
}

// What a report wrote comes back: its registered rows (and those it skipped as registered) on the
// same printer, however the printer or the port is spelled; nothing else.
TEST(RegisteredRows, AReportsRegisteredRowsComeBackForTheSamePrinterOnly)
{
    const ItemsCsv items = read_items_csv(items_file);
    ASSERT_TRUE(items.problem.isEmpty());
    // Rows 0 and 1 were registered and row 3 was skipped as registered, so these three come back;
    // row 2 only needs a check and does not count.
    PrinterRun first { QStringLiteral("127.0.0.1"),
        ended({ { 0, ItemStatus::Registered }, { 1, ItemStatus::Registered }, { 2, ItemStatus::NeedsCheck } }) };
    first.skipped = { 3 };
    const PrinterRun second { QStringLiteral("192.0.2.50:8080"),
        ended({ { 0, ItemStatus::Failed }, { 1, ItemStatus::NotTried }, { 2, ItemStatus::NotTried },
            { 3, ItemStatus::NotTried } }) };
    QTemporaryDir dir;
    const EarlierReport earlier
        = read_earlier_report(written(dir, report_csv({ first, second }, PrinterTask::Register, items)));
    ASSERT_EQ(earlier.problem, QString());

    using Rows = std::vector<std::size_t>;
    EXPECT_EQ(earlier.registered.rows_on(QStringLiteral("127.0.0.1"), run_of(items)), (Rows { 0, 1, 3 }));
    EXPECT_EQ(earlier.registered.rows_on(QStringLiteral("127.0.0.1:80"), run_of(items)), (Rows { 0, 1, 3 }));
    EXPECT_EQ(earlier.registered.rows_on(QStringLiteral("[::ffff:127.0.0.1]"), run_of(items)), (Rows { 0, 1, 3 }));
    EXPECT_EQ(earlier.registered.rows_on(QStringLiteral("127.0.0.1:8080"), run_of(items)), Rows {});
    EXPECT_EQ(earlier.registered.rows_on(QStringLiteral("192.0.2.50:8080"), run_of(items)), Rows {});

    // The same destination written otherwise in the new items file is the same; another account is not.
    const ItemsCsv changed = read_items_csv("name,host,port,user,pw,pw_confirm\n"
                                            " 하나 ,192.0.2.10,021,scanner,new,new\n"
                                            "\"둘, 셋\",192.0.2.11,2121,anonymous,,\n"
                                            "하나,192.0.2.10,21,other,a,a\n");
    ASSERT_TRUE(changed.problem.isEmpty());
    // Rows 0 and 1 match despite the spaces, 021 for 21, 2121 for +2121 and the new password. Row
    // 2 differs from the original row 0 in its user alone, which is enough to leave it out.
    EXPECT_EQ(earlier.registered.rows_on(QStringLiteral("127.0.0.1"), run_of(changed)), (Rows { 0, 1 }));
}

TEST(RegisteredRows, AFileThatIsNoReportIsAProblemNamingIt)
{
    QTemporaryDir dir;
    const std::pair<QByteArray, QString> cases[] = {
        { items_file, QStringLiteral("tavelin-cli --report로 쓴 보고서가 아닙니다.") },
        { "\xEF\xBB\xBF" + report_header + "\r\np,2,a,h,21,u,등록됨\r\n", QStringLiteral(" 2행: ") },
        { report_header + "\n\"p,2\n", QStringLiteral(" 2행: ") },
        { "", QStringLiteral("tavelin-cli --report로 쓴 보고서가 아닙니다.") },
        { report_header + "\n\xff\n", QStringLiteral("UTF-8 텍스트가 아닙니다.") },
    };
    for (const auto &[content, problem] : cases) {
        const QString path = written(dir, content);
        const EarlierReport earlier = read_earlier_report(path);
        EXPECT_TRUE(earlier.problem.startsWith(QStringLiteral("--skip-registered: ") + path))
            << earlier.problem.toStdString();
        EXPECT_TRUE(earlier.problem.contains(problem)) << earlier.problem.toStdString();
        EXPECT_TRUE(earlier.registered.empty());
    }
}

} // namespace
} // namespace tavelin
