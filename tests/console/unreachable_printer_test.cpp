/*
 * Feeds sample browser messages to the check that tells an unreachable printer from other failures
 * and compares each answer.
 */
#include <gtest/gtest.h>

#include "console/unreachable_printer.h"

namespace tavelin {
namespace {

// The browser's network error names count as a whole word only, wherever the message has them.
TEST(UnreachablePrinter, IsToldByTheBrowsersNetworkErrorNames)
{
    // An X after a name and an x before the prefix try the two word boundaries one at a time; a
    // full stop or a bracket still ends a name.
    const struct
    {
        const char *message;
        bool unreachable;
    } cases[] = {
        { "페이지를 열지 못했습니다(net::ERR_CONNECTION_REFUSED): http://127.0.0.1:1/", true },
        { "net::ERR_TIMED_OUT", true },
        { "첫 줄\nnet::ERR_NAME_NOT_RESOLVED.", true },
        { "(net::ERR_ADDRESS_UNREACHABLE)", true },
        { "net::ERR_INTERNET_DISCONNECTED at x", true },
        { "net::ERR_ABORTED", false },
        { "net::ERR_CONNECTION_REFUSEDX", false },
        { "xnet::ERR_TIMED_OUT", false },
        { "net::ERR_CONNECTION_CLOSED then net::ERR_CONNECTION_RESET", true },
        { "ERR_CONNECTION_REFUSED", false },
        { "", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_unreachable_failure(QString::fromUtf8(c.message)), c.unreachable) << c.message;
}

} // namespace
} // namespace tavelin
