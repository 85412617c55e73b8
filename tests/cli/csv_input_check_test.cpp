/*
 * Feeds small CSV files through reading, run preparation and the input check, and compares the
 * resulting message with the expected one. The check gets both the prepared run and the CSV it
 * came from, because the run has the items while the line numbers have to come from the file. The
 * two must therefore be made from the same CSV.
 */
#include <gtest/gtest.h>

#include "cli/csv_input_check.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

// Rows that are not collected (only a port) shift the items against the rows; blank lines and the
// header shift the rows against the lines.
TEST(CsvInputCheck, ARowsProblemNamesTheLineItStartsOn)
{
    const QByteArray header = "name,host,port,user,pw,pw_confirm\n";
    const std::vector<std::pair<QByteArray, QString>> cases = {
        { header + "a,h,21,u,,\n", QString() },
        { header + ",,21,,,\n\na,h,2l,u,,\n", QStringLiteral("f.csv 4행: 포트 번호가 숫자가 아닙니다: 2l") },
        { header + "a,h,21,u,,\n,,21,,,\n\n\nb,h,21,,,\n",
            QStringLiteral("f.csv 6행: 계정(로그인 사용자 이름)이 비어있는 항목이 있습니다.") },
        { header + "\n,h,21,u,,\n", QStringLiteral("f.csv 3행: 이름(필수)이 비어있는 항목이 있습니다.") },
        { header + "a,h,21,u,x,y\n", QStringLiteral("f.csv 2행: 암호/암호확인이 다릅니다: a") },
        { header + ",,21,,,\n", QStringLiteral("등록할 항목을 1개 이상 입력하세요.") },
        // tavelin-cli's own range rule, after the run command's checks, naming the port as given.
        { header + "a,h,1,u,,\nb,h,65535,u,,\nc,h,+021,u,,\nd,h,２１,u,,\n", QString() },
        { header + "a,h,21,u,,\n\nb,h,0,u,,\n",
            QStringLiteral("f.csv 4행: 포트 번호가 범위(1-65535)를 벗어났습니다: 0") },
        { header + "a,h,99999,u,,\n", QStringLiteral("f.csv 2행: 포트 번호가 범위(1-65535)를 벗어났습니다: 99999") },
        { header + "a,h,65536,u,,\n", QStringLiteral("f.csv 2행: 포트 번호가 범위(1-65535)를 벗어났습니다: 65536") },
        { header + "a,h,-21,u,,\n", QStringLiteral("f.csv 2행: 포트 번호가 범위(1-65535)를 벗어났습니다: -21") },
        { header + "a,h,+0,u,,\n", QStringLiteral("f.csv 2행: 포트 번호가 범위(1-65535)를 벗어났습니다: +0") },
        { header + ",,99999,,,\na,h,00000000000000000021,u,,\n", QString() },
        { header + "a,h,123456789012345678901,u,,\n",
            QStringLiteral("f.csv 2행: 포트 번호가 범위(1-65535)를 벗어났습니다: 123456789012345678901") },
        { header + "a,h,2l,u,,\nb,h,0,u,,\n", QStringLiteral("f.csv 2행: 포트 번호가 숫자가 아닙니다: 2l") },
        { header, QStringLiteral("등록할 항목을 1개 이상 입력하세요.") },
    };
    for (const auto &[file, problem] : cases) {
        const ItemsCsv items_csv = read_items_csv(file);
        // The files here are readable as CSV; their faults should appear only in the check below.
        ASSERT_TRUE(items_csv.problem.isEmpty()) << file.toStdString();
        const PreparedRun run = prepare_run(
            { { QStringLiteral("127.0.0.1:8080"), QStringLiteral("admin"), {} }, items_csv.rows.values() });
        EXPECT_EQ(csv_input_problem(QStringLiteral("f.csv"), run, items_csv), problem) << file.toStdString();
    }
    // This file passes in the table above, so the message comes from the blank administrator ID.
    // That belongs to no row, and so it names neither file nor line.
    const ItemsCsv items_csv = read_items_csv(header + "a,h,21,u,,\n");
    EXPECT_EQ(
        csv_input_problem(QStringLiteral("f.csv"),
            prepare_run({ { QStringLiteral("p"), QStringLiteral(" "), {} }, items_csv.rows.values() }), items_csv),
        QStringLiteral("관리자 ID를 입력하세요."));
}

} // namespace
} // namespace tavelin
