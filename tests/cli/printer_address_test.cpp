/*
 * Checks which texts count as a printer address and when two of them mean the same printer. Two
 * tables hold accepted and refused spellings; a third groups spellings by printer and compares the
 * keys derived from them.
 */
#include <gtest/gtest.h>

#include "cli/printer_address.h"

namespace tavelin {
namespace {

TEST(PrinterAddress, TakesHostsWithAnOptionalPort)
{
    // `0xprinter`, `printer.0xg` and `0x7f.example` pass because their last label is not a number,
    // so they remain host names.
    for (const char *address : { "192.168.0.50", "127.0.0.1:5000", "0.0.0.0", "255.255.255.255:65535", "printer",
             "mfp-3f.office.example", "MFP01:1", "[::1]", "[::1]:8080", "[fe80::1:2]", "[2001:db8:0:0:0:0:2:1]",
             "[::ffff:192.0.2.1]:80", "[1:2:3:4:5:6:7::]", "[::1.2.3.4]", "[1:2:3:4:5:6:1.2.3.4]", "[::]", "0xprinter",
             "printer.0xg", "0x7f.example", "a1" })
        EXPECT_TRUE(is_printer_address(QString::fromUtf8(address))) << address;
}

TEST(PrinterAddress, RefusesWhatIsNotAHost)
{
    for (const char *address : { "", "http://127.0.0.1:5000", "127.0.0.1/web", "127.0.0.1:", "127.0.0.1:0",
             "127.0.0.1:65536", "127.0.0.1:+80", "127.0.0.1:80:81", "127.0.0.1 ", " 127.0.0.1", "127.0 .0.1",
             "256.1.1.1", "1.2.3", "1.2.3.4.5", "010.0.0.1", "-printer", "printer-", "print_er", "a..b", "b.", "프린터",
             "::1", "[::1", "[::1]x", "[::1]:", "[1::2::3]", "[1:2:3:4:5:6:7:8:9]", "[1:2:3:4:5:6:7]", "[fe80::1%eth0]",
             "[12345::]", "[::1.2.3]", "user@printer", "١٢٧.0.0.1",
             // Numeric forms a browser reads as IPv4, and IPv6 with a dotted quad anywhere but at its end.
             "0x7f000001", "0x7f000001:80", "0X7F000001", "2130706433", "127.1", "1.0x7f", "printer.0x", "0x",
             "[f:12.0.0.1::]", "[1.2.3.4::]", "[::1.2.3.4:1]", "[1:2:3:4:5:6:7:1.2.3.4]", "[1:1.2.3.4]", "[:1::]",
             "[1:::1.2.3.4]", "[::ffff:1.2.3.04]", "[]", "[]:80" })
        EXPECT_FALSE(is_printer_address(QString::fromUtf8(address))) << address;
}

TEST(PrinterAddress, SpellingsOfOnePrinterShareAKey)
{
    const std::vector<std::vector<const char *>> printers = {
        { "127.0.0.1", "127.0.0.1:80", "127.0.0.1:080", "[::ffff:127.0.0.1]", "[::FFFF:7f00:1]:80",
            "[0:0:0:0:0:ffff:127.0.0.1]" },
        { "127.0.0.1:8080", "[::ffff:127.0.0.1]:8080" },
        { "localhost" },
        { "Printer.Example", "printer.example:80", "PRINTER.EXAMPLE" },
        { "[::1]", "[0:0:0:0:0:0:0:1]:80", "[0000::0001]" },
        { "[2001:db8::1]", "[2001:DB8:0:0::1]", "[2001:db8:0:0:0:0:0:1]" },
        { "[2001:db8::1:0]" },
        { "[::127.0.0.1]" },
    };
    std::vector<QString> keys;
    for (const auto &spellings : printers) {
        const std::optional<QString> key = printer_address_key(QString::fromUtf8(spellings.front()));
        ASSERT_TRUE(key) << spellings.front();
        for (const char *spelling : spellings)
            EXPECT_EQ(printer_address_key(QString::fromUtf8(spelling)), key) << spelling;
        // Each key is compared with those of the earlier groups, which covers every pair once the
        // loop is done.
        for (const QString &other : keys)
            EXPECT_NE(*key, other) << spellings.front();
        keys.push_back(*key);
    }
}

} // namespace
} // namespace tavelin
