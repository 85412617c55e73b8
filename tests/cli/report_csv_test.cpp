/*
 * Checks the exact text report_csv makes from the items and the outcome of each printer's run. The
 * items come from read_items_csv, the outcomes are built by hand, and lines_of() checks the frame
 * of the report before it hands back the data lines for comparison. Outcomes refer to items by
 * zero-based index, while the report shows the line each item had in its file. One test also turns
 * report lines back into an items file and reads them again.
 */
#include <gtest/gtest.h>

#include "cli/report_csv.h"
#include "items/utf8_bom.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

const QByteArray items_file = "name,host,port,user,pw,pw_confirm\n"
                              "\"스캔, \"\"총무\"\"\", 192.0.2.10 ,+2121,scanner,s3cret,s3cret\n"
                              "\n"
                              "접수,192.0.2.11,２１,anonymous,,\n"
                              "셋째,192.0.2.12,21,u,pw3,pw3\n";

RunOutcome ended(RunOutcome::Kind kind, const QString &text, std::vector<ItemStatus> statuses)
{
    RunOutcome outcome;
    outcome.kind = kind;
    outcome.text = text;
    // Numbers the items 0, 1, 2 without gaps; a run that skipped rows has to set its items itself.
    for (std::size_t i = 0; i < statuses.size(); ++i)
        outcome.items.push_back({ i, statuses[i] });
    return outcome;
}

QStringList lines_of(const QByteArray &csv)
{
    EXPECT_TRUE(csv.startsWith(utf8_bom + report_header + "\r\n"));
    EXPECT_TRUE(csv.endsWith("\r\n"));
    // Drops the byte order mark, then the header line. Splitting at CRLF only means that a bare
    // line feed left inside a message would stay in its line and fail the comparison.
    return QString::fromUtf8(csv.mid(qstrlen(utf8_bom))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1);
}

TEST(ReportCsv, OneLinePerPrinterAndRowWithTheFailureWhereTheRunEnded)
{
    const ItemsCsv items_csv = read_items_csv(items_file);
    ASSERT_TRUE(items_csv.problem.isEmpty());
    const RunOutcome failed = ended(RunOutcome::Kind::Failure,
        QStringLiteral("이름 입력 실패\n두 번째 줄\n\n결과: 등록됨 1, 확인 필요 0, 실패 1, 미시도 1"),
        { ItemStatus::Registered, ItemStatus::Failed, ItemStatus::NotTried });
    // No row failed here, so the message goes to the first row. The notice paragraph stays, joined
    // by one space; only the counts are dropped.
    const RunOutcome refused = ended(RunOutcome::Kind::Timeout,
        QStringLiteral("시간 초과\n\n주의: 로그인되지 않았습니다.\n\n결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 3"),
        { ItemStatus::NotTried, ItemStatus::NotTried, ItemStatus::NotTried });
    // A printer without an outcome was never started, and each of its rows says so.
    const std::vector<PrinterRun> runs = { { QStringLiteral("127.0.0.1:1"), failed },
        { QStringLiteral("[::1]:2"), refused }, { QStringLiteral("p3"), std::nullopt } };

    EXPECT_EQ(lines_of(report_csv(runs, PrinterTask::Register, items_csv)),
        (QStringList {
            QStringLiteral("127.0.0.1:1,2,\"스캔, \"\"총무\"\"\", 192.0.2.10 ,+2121,scanner,등록됨,"),
            QStringLiteral("127.0.0.1:1,4,접수,192.0.2.11,２１,anonymous,실패,이름 입력 실패 두 번째 줄"),
            QStringLiteral("127.0.0.1:1,5,셋째,192.0.2.12,21,u,미시도,"),
            QStringLiteral("[::1]:2,2,\"스캔, \"\"총무\"\"\", 192.0.2.10 ,+2121,scanner,미시도,"
                           "시간 초과 주의: 로그인되지 않았습니다."),
            QStringLiteral("[::1]:2,4,접수,192.0.2.11,２１,anonymous,미시도,"),
            QStringLiteral("[::1]:2,5,셋째,192.0.2.12,21,u,미시도,"),
            QStringLiteral("p3,2,\"스캔, \"\"총무\"\"\", 192.0.2.10 ,+2121,scanner,미시도,시작하지 않음"),
            QStringLiteral("p3,4,접수,192.0.2.11,２１,anonymous,미시도,시작하지 않음"),
            QStringLiteral("p3,5,셋째,192.0.2.12,21,u,미시도,시작하지 않음"),
        }));
}

// What the help says: keep the rows wanted, drop printer, csv_line, status and message, and give
// back the two password columns. The reader then reads the values exactly as the file held them.
TEST(ReportCsv, FeedsBackAsItemsOnceItsExtraColumnsAreDropped)
{
    const ItemsCsv items_csv = read_items_csv(items_file);
    const std::vector<PrinterRun> runs = { { QStringLiteral("p"), std::nullopt } };
    QByteArray fed_back = "name,host,port,user,pw,pw_confirm\n";
    for (const QString &line : lines_of(report_csv(runs, PrinterTask::Register, items_csv))) {
        // The printer, the line number, the status and the message hold no comma here.
        const qsizetype first = line.indexOf(u',');
        const qsizetype second = line.indexOf(u',', first + 1);
        const qsizetype status = line.lastIndexOf(u',', line.lastIndexOf(u',') - 1);
        fed_back += line.mid(second + 1, status - second - 1).toUtf8() + ",pw,pw\n";
    }
    const ItemsCsv read = read_items_csv(fed_back);
    ASSERT_TRUE(read.problem.isEmpty());
    // Must stop the test on a mismatch, as the loop indexes both lists by the size of one.
    ASSERT_EQ(read.rows.size(), items_csv.rows.size());
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        EXPECT_EQ(read.rows[i].name, items_csv.rows[i].name);
        EXPECT_EQ(read.rows[i].host, items_csv.rows[i].host);
        EXPECT_EQ(read.rows[i].port, items_csv.rows[i].port);
        EXPECT_EQ(read.rows[i].user, items_csv.rows[i].user);
    }
}

// A field is quoted for any one of the characters that would break its line, each on its own.
TEST(ReportCsv, QuotesAFieldForAnyCharacterThatWouldBreakItsLine)
{
    for (const QString &name :
        { QStringLiteral("3\"층"), QStringLiteral("\"앞"), QStringLiteral("뒤\""), QStringLiteral("쉼표,만") }) {
        SCOPED_TRACE(name.toStdString());
        // Doubles each quote, as CSV asks: 3"층 becomes 3""층. The same escaped text serves as input
        // and as expected output.
        QString escaped = name;
        escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        const QByteArray items
            = "name,host,port,user,pw,pw_confirm\n\"" + escaped.toUtf8() + "\",192.0.2.10,21,u,p,p\n";
        const ItemsCsv items_csv = read_items_csv(items);
        ASSERT_TRUE(items_csv.problem.isEmpty());
        const std::vector<PrinterRun> runs = { { QStringLiteral("p"), std::nullopt } };
        EXPECT_EQ(lines_of(report_csv(runs, PrinterTask::Register, items_csv)),
            QStringList { QStringLiteral("p,2,\"%1\",192.0.2.10,21,u,미시도,시작하지 않음").arg(escaped) });
    }
}

// The rows an earlier report had registered are not run: the run's items are the others, in order.
TEST(ReportCsv, SkippedRowsKeepTheirPlaceBetweenTheRunsRows)
{
    const ItemsCsv items_csv = read_items_csv(items_file);
    PrinterRun run { QStringLiteral("p"), ended(RunOutcome::Kind::Failure, QStringLiteral("셋째에서 실패"), {}) };
    // Items 0 and 2 ran and 1 was skipped; the report must merge the two lists back into file
    // order.
    run.outcome->items = { { 0, ItemStatus::Registered }, { 2, ItemStatus::Failed } };
    run.skipped = { 1 };
    PrinterRun never { QStringLiteral("q"), std::nullopt };
    // Being skipped outranks not being started: only row 1 of this printer gets the message that
    // it never began.
    never.skipped = { 0, 2 };
    EXPECT_EQ(lines_of(report_csv({ run, never }, PrinterTask::Register, items_csv)),
        (QStringList {
            QStringLiteral("p,2,\"스캔, \"\"총무\"\"\", 192.0.2.10 ,+2121,scanner,등록됨,"),
            QStringLiteral("p,4,접수,192.0.2.11,２１,anonymous,건너뜀(이미 등록됨),"),
            QStringLiteral("p,5,셋째,192.0.2.12,21,u,실패,셋째에서 실패"),
            QStringLiteral("q,2,\"스캔, \"\"총무\"\"\", 192.0.2.10 ,+2121,scanner,건너뜀(이미 등록됨),"),
            QStringLiteral("q,4,접수,192.0.2.11,２１,anonymous,미시도,시작하지 않음"),
            QStringLiteral("q,5,셋째,192.0.2.12,21,u,건너뜀(이미 등록됨),"),
        }));
}

TEST(ReportCsv, ACheckHasOneLinePerPrinter)
{
    const ItemsCsv none;
    const std::vector<PrinterRun> runs = { { QStringLiteral("a"), ended(RunOutcome::Kind::Success, {}, {}) },
        { QStringLiteral("b"), ended(RunOutcome::Kind::Failure, QStringLiteral("연결 거부, \"다시\""), {}) },
        { QStringLiteral("c"), std::nullopt } };
    // A check has no items, so the five columns between printer and status stay empty. The message
    // is still quoted when it holds a comma or a quote.
    EXPECT_EQ(lines_of(report_csv(runs, PrinterTask::Check, none)),
        (QStringList { QStringLiteral("a,,,,,,접속 확인 성공,"),
            QStringLiteral("b,,,,,,실패,\"연결 거부, \"\"다시\"\"\""),
            QStringLiteral("c,,,,,,미시도,시작하지 않음") }));
}

} // namespace
} // namespace tavelin
