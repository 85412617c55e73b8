/*
 * Checks how text copied from a spreadsheet becomes rows of cells, and which text counts as such a
 * paste at all. One parameterized test feeds each case's text and starting column to the parser
 * and compares both the rows and the problem message. A refused paste yields no rows, so a case
 * expects rows or a problem but not both. A separate test covers the detection of cell pastes.
 */
#include <gtest/gtest.h>

#include "items/pasted_rows.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;

// `first_column` is the zero-based table column the paste starts in: 0 is the name, 2 the port and
// 4 the password. It decides which header names are recognized, how many cells of a line count and
// which column a problem names.
struct PasteCase
{
    const char *name;
    QString text;
    int first_column;
    std::vector<QStringList> rows;
    QString problem;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const PasteCase &paste, std::ostream *os)
{
    *os << paste.name;
}

class PastedRowsCases : public testing::TestWithParam<PasteCase>
{
};

TEST_P(PastedRowsCases, ReadsSpreadsheetCells)
{
    const PastedRows pasted = read_pasted_rows(GetParam().text, GetParam().first_column);
    EXPECT_EQ(pasted.problem, GetParam().problem);
    // Fatal on purpose: the loop below indexes both vectors by the same `i`, which needs equal
    // sizes.
    ASSERT_EQ(pasted.rows.size(), GetParam().rows.size());
    for (std::size_t i = 0; i < pasted.rows.size(); ++i)
        EXPECT_EQ(pasted.rows[i], GetParam().rows[i]) << "row " << i;
}

const QString row_a = u"총무팀\t192.0.2.10\t21\tscan\tpw\tpw"_s;
const QStringList cells_a { u"총무팀"_s, u"192.0.2.10"_s, u"21"_s, u"scan"_s, u"pw"_s, u"pw"_s };

// "\r\n", a lone "\r" and a lone "\n" each end one line, and the empty line after the final break
// is dropped. So "a\r\rb\r\nc\n\rd\r" gives a, empty, b, c, empty, d. Breaks inside quotes count
// for line numbers too, but a problem names the line its cell starts on. Six columns exist, so a
// paste from column 2 keeps four cells and ignores the fifth, and from column 4 a control
// character in the third cell does no harm. Header names are skipped only on the first line and
// only in their own columns.
INSTANTIATE_TEST_SUITE_P(Cases, PastedRowsCases,
    testing::Values(PasteCase { "WindowsLineEndingsAndTheLastEmptyLineDropped", row_a + u"\r\n영업팀\t192.0.2.11\r\n"_s,
                        0, { cells_a, { u"영업팀"_s, u"192.0.2.11"_s } }, {} },
        PasteCase { "LoneCarriageReturnsEndLinesAndLoseNoCharacter",
            u"Scan-A\t192.0.2.1\rScan-B\t192.0.2.2\t2121\rScan-C\t192.0.2.3"_s, 0,
            { { u"Scan-A"_s, u"192.0.2.1"_s }, { u"Scan-B"_s, u"192.0.2.2"_s, u"2121"_s },
                { u"Scan-C"_s, u"192.0.2.3"_s } },
            {} },
        PasteCase { "LoneCarriageReturnsBetweenOneCharacterLines", u"a\rb\rc"_s, 0,
            { { u"a"_s }, { u"b"_s }, { u"c"_s } }, {} },
        PasteCase { "MixedLineEndingsAndAnEmptyLineAfterALoneCarriageReturn", u"a\r\rb\r\nc\n\rd\r"_s, 3,
            { { u"a"_s }, { u""_s }, { u"b"_s }, { u"c"_s }, { u""_s }, { u"d"_s } }, {} },
        PasteCase { "LoneCarriageReturnAfterAQuotedCell", u"\"a b\"\tx\r\"c\"\ty\r"_s, 0,
            { { u"a b"_s, u"x"_s }, { u"c"_s, u"y"_s } }, {} },
        PasteCase { "LinesCountedAcrossLoneCarriageReturnsInAndOutOfQuotes", u"a\rb\r\"c\rd\"\r"_s, 0, {},
            u"붙여넣기 3행: 이름에 줄바꿈이나 제어 문자가 있습니다."_s },
        PasteCase {
            "TableHeaderSkipped", u"이름\tFTP 서버 IP\t포트\t계정\t암호\t암호확인\n"_s + row_a, 0, { cells_a }, {} },
        PasteCase { "CsvHeaderSkippedAlsoWhenOnlyPartlyCopied", u"name\thost\tport\n가\t192.0.2.1\t2121\n"_s, 0,
            { { u"가"_s, u"192.0.2.1"_s, u"2121"_s } }, {} },
        PasteCase {
            "HeaderFromTheColumnPastedInto", u"포트\t계정\n2121\tscan\n"_s, 2, { { u"2121"_s, u"scan"_s } }, {} },
        PasteCase { "ColumnNamesOffTheirColumnsAreData", u"pw\tpw\n"_s, 4, { { u"pw"_s, u"pw"_s } }, {} },
        PasteCase { "HeaderNamesOnALaterLineAreData", u"가\n이름\n"_s, 0, { { u"가"_s }, { u"이름"_s } }, {} },
        PasteCase { "ExtraCellsBeyondTheLastColumnIgnored", row_a + u"\tmemo\textra"_s, 0, { cells_a }, {} },
        PasteCase { "FromTheMiddleOnlyTheRemainingColumnsCount", u"2121\tscan\tpw\tpw\tmemo\n"_s, 2,
            { { u"2121"_s, u"scan"_s, u"pw"_s, u"pw"_s } }, {} },
        PasteCase { "EmptyCellsAndEmptyMiddleLinesAreValues", u"\t192.0.2.1\t\n\n가\n"_s, 0,
            { { u""_s, u"192.0.2.1"_s, u""_s }, { u""_s }, { u"가"_s } }, {} },
        PasteCase { "QuotedCellsWithQuotesAndBlanks", u"\"Scan \"\"A\"\"\"\t\" 192.0.2.1 \"\n"_s, 0,
            { { u"Scan \"A\""_s, u" 192.0.2.1 "_s } }, {} },
        PasteCase { "AQuoteThatDoesNotOpenAQuotedCellIsText", u"\"12\" tray\t\"open\na\"b\n"_s, 0,
            { { u"\"12\" tray"_s, u"\"open"_s }, { u"a\"b"_s } }, {} },
        PasteCase { "OneCellCopiedWithItsLineBreak", u"스캔-총무팀\r\n"_s, 0, { { u"스캔-총무팀"_s } }, {} },
        PasteCase { "QuotedLineBreakRefusedWithTheLineItStartsOn", u"이름\t포트\n가\t21\n\"두\n줄\"\t21\n다\t21\n"_s, 0,
            {}, u"붙여넣기 3행: 이름에 줄바꿈이나 제어 문자가 있습니다."_s },
        PasteCase { "QuotedTabRefusedNamingTheColumnPastedInto", u"\"p\tw\"\tpw\n"_s, 4, {},
            u"붙여넣기 1행: 암호에 줄바꿈이나 제어 문자가 있습니다."_s },
        PasteCase { "OtherControlCharacterRefused", u"가\t192.0.2.1\n나\t192.0.2.\u00072\n"_s, 0, {},
            u"붙여넣기 2행: FTP 서버 IP에 줄바꿈이나 제어 문자가 있습니다."_s },
        PasteCase { "UnicodeLineSeparatorInACellRefused", u"가\u2028나\t192.0.2.1\n"_s, 0, {},
            u"붙여넣기 1행: 이름에 줄바꿈이나 제어 문자가 있습니다."_s },
        PasteCase {
            "ControlCharacterInAnIgnoredCellDoesNotMatter", u"pw\tpw\t\"x\ny\"\n"_s, 4, { { u"pw"_s, u"pw"_s } }, {} }),
    [](const testing::TestParamInfo<PasteCase> &info) { return std::string(info.param.name); });

// Quotes alone do not make a cell paste. A single value copied with its line break does, as does a
// value holding U+2028 or U+0001, so such text reaches the parser that refuses it.
TEST(PastedRows, OnlyTextWithTabsLineBreaksOrControlsIsACellPaste)
{
    EXPECT_FALSE(is_cell_paste(u"192.0.2.1"_s));
    EXPECT_FALSE(is_cell_paste(u"a \"quoted\" value"_s));
    EXPECT_TRUE(is_cell_paste(u"a\tb"_s));
    EXPECT_TRUE(is_cell_paste(u"a\n"_s));
    EXPECT_TRUE(is_cell_paste(u"a\u2028b"_s));
    EXPECT_TRUE(is_cell_paste(u"a\u0001"_s));
}

} // namespace
} // namespace tavelin
