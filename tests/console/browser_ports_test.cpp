/*
 * Checks which printer addresses are reported as a problem because the browser refuses their port,
 * and tests the port check itself on plain numbers.
 */
#include <gtest/gtest.h>

#include "console/browser_ports.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

TEST(BrowserPorts, OnlyAnAddressWhosePortTheBrowserRefusesIsAProblem)
{
    // The flag says whether a problem text is expected; an address without a port has to give an
    // empty one.
    const std::pair<const char *, bool> cases[] = {
        { "127.0.0.1:1", true },
        { "127.0.0.1:6000", true },
        { "printer.example:6667", true },
        { "[::1]:10080", true },
        { "192.168.0.50:21", true },
        { "127.0.0.1", false },
        { "127.0.0.1:80", false },
        { "127.0.0.1:8080", false },
        { "127.0.0.1:6668x", false },
        { "127.0.0.1:65535", false },
        { "[::1]", false },
        { "::1", false }, // a bare IPv6 address: its last group is no port
        { "fe80::21", false },
    };
    for (const auto &[address, refused] : cases)
        EXPECT_EQ(!refused_port_problem(QString::fromLatin1(address)).isEmpty(), refused) << address;
    // None of these may be refused, including both ends of the list.
    for (const int port : { 0, 2, 80, 443, 4190, 6679, 8080, 65535 })
        EXPECT_FALSE(is_port_refused_by_browser(port)) << port;
}

} // namespace
} // namespace tavelin
