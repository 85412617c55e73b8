#include <gtest/gtest.h>

#include "items/items_csv.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

const QByteArray header = "name,host,port,user,pw,pw_confirm\n";

bool same_rows(const CsvRows &a, const std::vector<RowValues> &b)
{
    auto key = [](const RowValues &r) { return QStringList { r.name, r.host, r.port, r.user, r.pw, r.pw_confirm }; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (key(a[i]) != key(b[i]))
            return false;
    return true;
}

std::vector<qsizetype> lines_of(const CsvRows &rows)
{
    std::vector<qsizetype> lines;
    for (std::size_t i = 0; i < rows.size(); ++i)
        lines.push_back(rows.line(i));
    return lines;
}

TEST(ItemsCsv, ReadsQuotedFieldsBomAndLineEndings)
{
    const QByteArray file = "\xEF\xBB\xBF"
                            "name,host,port,user,pw,pw_confirm\r\n"
                            "스캔-총무팀,192.0.2.10,21,scanner,s3cret,s3cret\r\n"
                            "\r\n"
                            "\"Scan, \"\"Reception\"\"\",192.0.2.12,\"２１\",anonymous,,\n"
                            "\r\n"
                            "영업팀, 192.0.2.13 ,+21,u,\" p \",\" p \"";
    const ItemsCsv items_csv = read_items_csv(file);
    EXPECT_TRUE(items_csv.problem.isEmpty()) << items_csv.problem.toStdString();
    EXPECT_TRUE(same_rows(items_csv.rows,
        {
            { QStringLiteral("스캔-총무팀"), QStringLiteral("192.0.2.10"), QStringLiteral("21"),
                QStringLiteral("scanner"), QStringLiteral("s3cret"), QStringLiteral("s3cret") },
            { QStringLiteral("Scan, \"Reception\""), QStringLiteral("192.0.2.12"), QStringLiteral("２１"),
                QStringLiteral("anonymous"), QString(), QString() },
            { QStringLiteral("영업팀"), QStringLiteral(" 192.0.2.13 "), QStringLiteral("+21"), QStringLiteral("u"),
                QStringLiteral(" p "), QStringLiteral(" p ") },
        }));
    EXPECT_EQ(lines_of(items_csv.rows), (std::vector<qsizetype> { 2, 4, 6 }));
}

// Spreadsheets write empty rows as commas; lines end at LF, CRLF or a lone CR, also inside quotes.
TEST(ItemsCsv, SkipsEmptyRowsAndCountsEveryKindOfLineBreak)
{
    const QByteArray file = ",,,,,\r"
                            "name,host,port,user,pw,pw_confirm\r"
                            ",,,,,\r\n"
                            "a,h,21,u,\"p\",p\r"
                            "\"\",\"\",,,,\n"
                            "b,,,,,\r"
                            ",,\r"
                            "\r"
                            "c,h,,,,";
    const ItemsCsv items_csv = read_items_csv(file);
    EXPECT_TRUE(items_csv.problem.isEmpty()) << items_csv.problem.toStdString();
    EXPECT_TRUE(same_rows(items_csv.rows,
        {
            { QStringLiteral("a"), QStringLiteral("h"), QStringLiteral("21"), QStringLiteral("u"), QStringLiteral("p"),
                QStringLiteral("p") },
            { QStringLiteral("b"), {}, {}, {}, {}, {} },
            { QStringLiteral("c"), QStringLiteral("h"), {}, {}, {}, {} },
        }));
    EXPECT_EQ(lines_of(items_csv.rows), (std::vector<qsizetype> { 4, 6, 9 }));
}

TEST(ItemsCsv, MalformedFilesNameTheLine)
{
    const std::vector<std::pair<QByteArray, QString>> cases = {
        { "", QStringLiteral("CSV 1행: 첫 줄은 머리글 name,host,port,user,pw,pw_confirm 이어야 합니다.") },
        { "name,host,port,user,pw\n",
            QStringLiteral("CSV 1행: 첫 줄은 머리글 name,host,port,user,pw,pw_confirm 이어야 합니다.") },
        { header + "a,h,21,u,p,p\nb,h,21,u,p\n", QStringLiteral("CSV 3행: 값이 6개여야 하는데 5개입니다.") },
        { header + "a,h,21,u,p,p,extra\n", QStringLiteral("CSV 2행: 값이 6개여야 하는데 7개입니다.") },
        { header + "\"a\nb\",h,21,u,p,p\nc,h,2\"1,u,p,p\n",
            QStringLiteral("CSV 4행: 따옴표로 감싸지 않은 값 안에 따옴표가 있습니다.") },
        { header + "a,h,21,u,\"p\"x,p\n", QStringLiteral("CSV 2행: 닫는 따옴표 뒤에는 쉼표나 줄바꿈이 와야 합니다.") },
        { header + "a,h,21,u,p,p\n\"b,h,21,u,p,p\n", QStringLiteral("CSV 3행: 따옴표가 닫히지 않았습니다.") },
        { header + "a,h,21,u,p,p\nb,\xC3\x28,21,u,p,p\n", QStringLiteral("CSV 3행: UTF-8 텍스트가 아닙니다.") },
        { header + "a,h,21,u,p,p\r\"x\ry\",h,21,u,p,p\rb,\xED\xA0\x80,21,u,p,p\r",
            QStringLiteral("CSV 5행: UTF-8 텍스트가 아닙니다.") },
        // A field may not hold what no console field takes; the line is the one the row starts on.
        { header + "a,h,21,u,p,p\n\"two\nlines\",h,21,u,p,p\nc,h,21,u,p,p\n",
            QStringLiteral("CSV 3행: name에 줄바꿈이나 제어 문자가 있습니다.") },
        { header + "\n\na,h,21,u,\"p\r\n\",\"p\r\n\"\n",
            QStringLiteral("CSV 4행: pw에 줄바꿈이나 제어 문자가 있습니다.") },
        { header + "a,h\t,21,u,p,p\n", QStringLiteral("CSV 2행: host에 줄바꿈이나 제어 문자가 있습니다.") },
        { header + "a,h,21,u\x7F,p,p\n", QStringLiteral("CSV 2행: user에 줄바꿈이나 제어 문자가 있습니다.") },
        { header + "a,h,21,u,p,\"p\x01\"\n", QStringLiteral("CSV 2행: pw_confirm에 줄바꿈이나 제어 문자가 있습니다.") },
        { header
                + "a,h,\xC2\x85"
                  "21,u,p,p\n",
            QStringLiteral("CSV 2행: port에 줄바꿈이나 제어 문자가 있습니다.") },
        { header
                + "a\xE2\x80\xA8"
                  "b,h,21,u,p,p\n",
            QStringLiteral("CSV 2행: name에 줄바꿈이나 제어 문자가 있습니다.") },
        { header + "a,h\t,21,u,p\n", QStringLiteral("CSV 2행: 값이 6개여야 하는데 5개입니다.") },
    };
    for (const auto &[file, problem] : cases) {
        const ItemsCsv items_csv = read_items_csv(file);
        EXPECT_EQ(items_csv.problem, problem) << file.toStdString();
        EXPECT_TRUE(items_csv.rows.empty()) << file.toStdString();
    }
}

} // namespace
} // namespace tavelin
