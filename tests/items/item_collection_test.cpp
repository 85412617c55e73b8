#include <gtest/gtest.h>

#include "items/item_collection.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

struct PortCase
{
    QString text;
    std::optional<QString> decimal;
};

TEST(ReadPortDigits, AcceptsDecimalDigitsOfEveryScriptOnly)
{
    const std::vector<PortCase> cases = {
        { QStringLiteral("21"), QStringLiteral("21") },
        { QStringLiteral("021"), QStringLiteral("21") },
        { QStringLiteral("000"), QStringLiteral("0") },
        { QStringLiteral("２１"), QStringLiteral("21") }, // full-width
        { QStringLiteral("٢١"), QStringLiteral("21") }, // Arabic-Indic
        { QStringLiteral("२१"), QStringLiteral("21") }, // Devanagari
        { QStringLiteral("\U0001D7D0\U0001D7CF"), QStringLiteral("21") }, // mathematical bold, outside the BMP
        { QStringLiteral("123456789012345678901234567890"), QStringLiteral("123456789012345678901234567890") },
        { QString(), std::nullopt },
        { QStringLiteral("+21"), std::nullopt },
        { QStringLiteral("-21"), std::nullopt },
        { QStringLiteral("21a"), std::nullopt },
        { QStringLiteral("2l"), std::nullopt },
        { QStringLiteral("2 1"), std::nullopt },
        { QStringLiteral("²"), std::nullopt }, // superscript two
        { QStringLiteral("②"), std::nullopt }, // circled two
        { QStringLiteral("二十一"), std::nullopt }, // numerals, not digits
        { QStringLiteral("Ⅻ"), std::nullopt },
    };
    for (const PortCase &c : cases) {
        const std::optional<PortNumber> read = read_port_digits(c.text);
        if (c.decimal) {
            ASSERT_TRUE(read.has_value()) << c.text.toStdString();
            EXPECT_EQ(read->decimal, *c.decimal) << c.text.toStdString();
        } else {
            EXPECT_FALSE(read.has_value()) << c.text.toStdString();
        }
    }
}

TEST(CollectItems, TrimsReadsPortsAndSkipsEmptyRows)
{
    const std::vector<RowValues> rows = {
        // trimmed with Unicode white space; passwords as typed
        { QStringLiteral("\u3000스캔 \t"), QStringLiteral("\u00a0192.0.2.10\n"), QStringLiteral(" 021 "),
            QStringLiteral(" scanner "), QStringLiteral(" pw "), QStringLiteral(" pw") },
        // only a port: skipped
        { QString(), QStringLiteral("  "), QStringLiteral("21"), QStringLiteral("\u3000"), QString(), QString() },
        // a blank in a password field alone: collected
        { QString(), QString(), QStringLiteral("21"), QString(), QStringLiteral(" "), QString() },
        // ports that stay text
        { QStringLiteral("a"), QStringLiteral("h"), QStringLiteral("-21"), QStringLiteral("u"), {}, {} },
        { QStringLiteral("b"), QStringLiteral("h"), QStringLiteral("21a"), QStringLiteral("u"), {}, {} },
        { QStringLiteral("c"), QStringLiteral("h"), QStringLiteral("  "), QStringLiteral("u"), {}, {} },
        { QStringLiteral("d"), QStringLiteral("h"), QStringLiteral("²"), QStringLiteral("u"), {}, {} },
        { QStringLiteral("e"), QStringLiteral("h"), QStringLiteral("２１"), QStringLiteral("u"), {}, {} },
    };
    const std::vector<RegistrationItem> expected = {
        { QStringLiteral("스캔"), QStringLiteral("192.0.2.10"), PortNumber { QStringLiteral("21") },
            QStringLiteral("scanner"), QStringLiteral(" pw "), QStringLiteral(" pw") },
        { QString(), QString(), PortNumber { QStringLiteral("21") }, QString(), QStringLiteral(" "), QString() },
        { QStringLiteral("a"), QStringLiteral("h"), QStringLiteral("-21"), QStringLiteral("u"), {}, {} },
        { QStringLiteral("b"), QStringLiteral("h"), QStringLiteral("21a"), QStringLiteral("u"), {}, {} },
        { QStringLiteral("c"), QStringLiteral("h"), QString(), QStringLiteral("u"), {}, {} },
        { QStringLiteral("d"), QStringLiteral("h"), QStringLiteral("²"), QStringLiteral("u"), {}, {} },
        { QStringLiteral("e"), QStringLiteral("h"), PortNumber { QStringLiteral("21") }, QStringLiteral("u"), {}, {} },
    };
    EXPECT_EQ(collect_items(rows), expected);
}

} // namespace
} // namespace tavelin
