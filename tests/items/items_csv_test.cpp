#include <gtest/gtest.h>

#include "items/items_csv.h"
#include "items/utf8_bom.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

using namespace Qt::StringLiterals;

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
    const QByteArray file = QByteArray(utf8_bom)
        + "name,host,port,user,pw,pw_confirm\r\n"
          "스캔-총무팀,192.0.2.10,21,scanner,s3cret,s3cret\r\n"
          "\r\n"
          "\"Scan, \"\"Reception\"\"\",192.0.2.12,\"２１\",anonymous,,\n"
          "\r\n"
          "영업팀, 192.0.2.13 ,+21,u,\" p \",\" p \"";
    const ItemsCsv items_csv = read_items_csv(file);
    EXPECT_TRUE(items_csv.problem.isEmpty()) << items_csv.problem.what.toStdString();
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
    EXPECT_EQ(items_csv.encoding, ItemsEncoding::Utf8);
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
    EXPECT_TRUE(items_csv.problem.isEmpty()) << items_csv.problem.what.toStdString();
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
        { "",
            QStringLiteral("f.csv 1행: 첫 줄은 머리글 name,host,port,user,pw,pw_confirm 또는 이름,FTP 서버 "
                           "IP,포트,계정,암호,암호확인 이어야 합니다.") },
        { "name,host,port,user,pw\n",
            QStringLiteral("f.csv 1행: 첫 줄은 머리글 name,host,port,user,pw,pw_confirm 또는 이름,FTP 서버 "
                           "IP,포트,계정,암호,암호확인 이어야 합니다.") },
        { header + "a,h,21,u,p,p\nb,h,21,u,p\n", QStringLiteral("f.csv 3행: 값이 6개여야 하는데 5개입니다.") },
        { header + "a,h,21,u,p,p,extra\n", QStringLiteral("f.csv 2행: 값이 6개여야 하는데 7개입니다.") },
        { header + "\"a\nb\",h,21,u,p,p\nc,h,2\"1,u,p,p\n",
            QStringLiteral("f.csv 4행: 따옴표로 감싸지 않은 값 안에 따옴표가 있습니다.") },
        { header + "a,h,21,u,\"p\"x,p\n",
            QStringLiteral("f.csv 2행: 닫는 따옴표 뒤에는 쉼표나 줄바꿈이 와야 합니다.") },
        { header + "a,h,21,u,p,p\n\"b,h,21,u,p,p\n", QStringLiteral("f.csv 3행: 따옴표가 닫히지 않았습니다.") },
        // A field may not hold what no console field takes; the line is the one the row starts on.
        { header + "a,h,21,u,p,p\n\"two\nlines\",h,21,u,p,p\nc,h,21,u,p,p\n",
            QStringLiteral("f.csv 3행: name에 줄바꿈이나 제어 문자가 있습니다.") },
        { header + "\n\na,h,21,u,\"p\r\n\",\"p\r\n\"\n",
            QStringLiteral("f.csv 4행: pw에 줄바꿈이나 제어 문자가 있습니다.") },
        { header + "a,h\t,21,u,p,p\n", QStringLiteral("f.csv 2행: host에 줄바꿈이나 제어 문자가 있습니다.") },
        { header + "a,h,21,u\x7F,p,p\n", QStringLiteral("f.csv 2행: user에 줄바꿈이나 제어 문자가 있습니다.") },
        { header + "a,h,21,u,p,\"p\x01\"\n",
            QStringLiteral("f.csv 2행: pw_confirm에 줄바꿈이나 제어 문자가 있습니다.") },
        { header
                + "a,h,\xC2\x85"
                  "21,u,p,p\n",
            QStringLiteral("f.csv 2행: port에 줄바꿈이나 제어 문자가 있습니다.") },
        { header
                + "a\xE2\x80\xA8"
                  "b,h,21,u,p,p\n",
            QStringLiteral("f.csv 2행: name에 줄바꿈이나 제어 문자가 있습니다.") },
        { header + "a,h\t,21,u,p\n", QStringLiteral("f.csv 2행: 값이 6개여야 하는데 5개입니다.") },
    };
    for (const auto &[file, problem] : cases) {
        const ItemsCsv items_csv = read_items_csv(file);
        EXPECT_EQ(items_csv.problem.text(QStringLiteral("f.csv")), problem) << file.toStdString();
        EXPECT_TRUE(items_csv.rows.empty()) << file.toStdString();
    }
}

// Korean Excel's "CSV (쉼표로 분리)": code page 949, the table's own header, CRLF. "똠" is one of the
// syllables only the code page's extension holds (0x8C 0x63), outside EUC-KR's 2,350.
TEST(ItemsCsv, ReadsAFileKoreanExcelSavedInCodePage949)
{
    const QByteArray file = "\xC0\xCC\xB8\xA7,FTP \xBC\xAD\xB9\xF6 IP,\xC6\xF7\xC6\xAE,\xB0\xE8\xC1\xA4,"
                            "\xBE\xCF\xC8\xA3,\xBE\xCF\xC8\xA3\xC8\xAE\xC0\xCE\r\n"
                            "\xC3\xD1\xB9\xAB\xC6\xC0,192.0.2.10,21,scan,\xBE\xCF\xC8\xA3,\xBE\xCF\xC8\xA3\r\n"
                            ",,,,,\r\n"
                            "\"\x8C"
                            "c\xBE\xE4, B\",192.0.2.11,21,scan,,\r\n";
    const ItemsCsv items_csv = read_items_csv(file);
    EXPECT_TRUE(items_csv.problem.isEmpty()) << items_csv.problem.what.toStdString();
    EXPECT_EQ(items_csv.encoding, ItemsEncoding::Cp949);
    EXPECT_TRUE(same_rows(items_csv.rows,
        {
            { u"총무팀"_s, u"192.0.2.10"_s, u"21"_s, u"scan"_s, u"암호"_s, u"암호"_s },
            { u"똠얌, B"_s, u"192.0.2.11"_s, u"21"_s, u"scan"_s, {}, {} },
        }));
    EXPECT_EQ(lines_of(items_csv.rows), (std::vector<qsizetype> { 2, 4 }));
}

// The line named is where the encoding that reads further breaks off: a UTF-8 file with one bad
// byte is named at that byte's line, though its Korean fails as code page 949 earlier.
TEST(ItemsCsv, FileInNeitherEncodingNamesTheLineAndHowToSaveIt)
{
    const QString neither = u"UTF-8로도 CP949(EUC-KR)로도 읽을 수 없는 글자가 있습니다. "_s
                            u"Excel에서 'CSV UTF-8(쉼표로 분리)'로 저장하세요."_s;
    const QByteArray cp949_row = "\xC3\xD1\xB9\xAB\xC6\xC0,h,21,u,,\n";
    const QByteArray utf8_row = "총무팀,h,21,u,,\n";
    const std::vector<std::pair<QByteArray, QString>> cases = {
        { header + cp949_row + cp949_row + "b,\xB0,21,u,,\n", u"f.csv 4행: "_s + neither },
        { header + utf8_row + utf8_row + "b,\xC3\x28,21,u,,\n" + utf8_row, u"f.csv 4행: "_s + neither },
        { header + "a,\xC9,21,u,,\n", u"f.csv 2행: "_s + neither },
        { header + cp949_row + "b,h,21,u,,\xB0", u"f.csv 3행: "_s + neither }, // a character cut off at the end
        { header + "a,h,21,u,p,p\r\"x\ry\",h,21,u,p,p\rb,\xED\xA0\x80,21,u,p,p\r", u"f.csv 5행: "_s + neither },
        // A byte-order mark says UTF-8: no other reading is tried.
        { utf8_bom + header + cp949_row,
            u"f.csv 2행: UTF-8 텍스트가 아닙니다. Excel에서 'CSV UTF-8(쉼표로 분리)'로 저장하세요."_s },
    };
    for (const auto &[file, problem] : cases) {
        const ItemsCsv items_csv = read_items_csv(file);
        EXPECT_EQ(items_csv.problem.text(u"f.csv"_s), problem) << file.toStdString();
        EXPECT_TRUE(items_csv.rows.empty()) << file.toStdString();
    }
}

// Each column's name in English or as the table writes it, blanks around it allowed; a row's problem
// then names the column as the header does.
TEST(ItemsCsv, TakesTheTablesColumnNamesAsTheHeader)
{
    const QByteArray row = "a,h,21,u,p,p\n";
    const std::vector<std::pair<QByteArray, QString>> cases = {
        { "이름,FTP 서버 IP,포트,계정,암호,암호확인\n" + row, QString() },
        { utf8_bom + QByteArray(" 이름 , FTP 서버 IP,포트,계정,암호,암호확인 \r\n") + row, QString() },
        { "name,FTP 서버 IP,port,계정,pw,암호확인\n" + row, QString() },
        { "이름,FTP 서버,포트,계정,암호,암호확인\n" + row,
            u"f.csv 1행: 첫 줄은 머리글 name,host,port,user,pw,pw_confirm 또는 "_s
            u"이름,FTP 서버 IP,포트,계정,암호,암호확인 이어야 합니다."_s },
        { "이름,FTP 서버 IP,포트,계정,암호,암호확인\na,h,21,u,\"p\tq\",p\n",
            u"f.csv 2행: 암호에 줄바꿈이나 제어 문자가 있습니다."_s },
        { "이름,FTP 서버 IP,포트,계정,암호,암호확인\na,h,21,u,p\n", u"f.csv 2행: 값이 6개여야 하는데 5개입니다."_s },
    };
    for (const auto &[file, problem] : cases) {
        const ItemsCsv items_csv = read_items_csv(file);
        EXPECT_EQ(items_csv.problem.isEmpty() ? QString() : items_csv.problem.text(u"f.csv"_s), problem)
            << file.toStdString();
        EXPECT_EQ(items_csv.rows.size(), problem.isEmpty() ? 1u : 0u) << file.toStdString();
    }
}

} // namespace
} // namespace tavelin
