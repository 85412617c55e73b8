#include <gtest/gtest.h>

#include "cli/printer_address.h"

namespace tavelin {
namespace {

TEST(PrinterAddress, TakesHostsWithAnOptionalPort)
{
    for (const char *address : { "192.168.0.50", "127.0.0.1:5000", "0.0.0.0", "255.255.255.255:65535", "printer",
             "mfp-3f.office.example", "MFP01:1", "[::1]", "[::1]:8080", "[fe80::1:2]", "[2001:db8:0:0:0:0:2:1]",
             "[::ffff:192.0.2.1]:80", "[1:2:3:4:5:6:7::]" })
        EXPECT_TRUE(is_printer_address(QString::fromUtf8(address))) << address;
}

TEST(PrinterAddress, RefusesWhatIsNotAHost)
{
    for (const char *address : { "", "http://127.0.0.1:5000", "127.0.0.1/web", "127.0.0.1:", "127.0.0.1:0",
             "127.0.0.1:65536", "127.0.0.1:+80", "127.0.0.1:80:81", "127.0.0.1 ", " 127.0.0.1", "127.0 .0.1",
             "256.1.1.1", "1.2.3", "1.2.3.4.5", "010.0.0.1", "-printer", "printer-", "print_er", "a..b", "b.", "프린터",
             "::1", "[::1", "[::1]x", "[::1]:", "[1::2::3]", "[1:2:3:4:5:6:7:8:9]", "[1:2:3:4:5:6:7]", "[fe80::1%eth0]",
             "[12345::]", "[::1.2.3]", "user@printer", "١٢٧.0.0.1" })
        EXPECT_FALSE(is_printer_address(QString::fromUtf8(address))) << address;
}

} // namespace
} // namespace tavelin
