#include <ostream>

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include "host/powershell_printer_ips.h"
#include "host/qprocess_runner.h"
#include "scripted_runner.h"

namespace tavelin {
namespace {

using test::finished;
using test::ScriptedRunner;

TEST(InstalledPrinterIps, AsksPowerShellByBareNameWithFiveSeparateArguments)
{
    ScriptedRunner runner(finished(0, {}));
    powershell_printer_ips(runner);
    EXPECT_EQ(runner.calls, 1);
    EXPECT_EQ(runner.last_program, QStringLiteral("powershell"));
    EXPECT_EQ(runner.last_arguments,
        (QStringList { QStringLiteral("-NoProfile"), QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
            QStringLiteral("-Command"),
            QStringLiteral("Get-PrinterPort | Where-Object { $_.PrinterHostAddress -match "
                           "'^(\\d{1,3}\\.){3}\\d{1,3}$' } | Select-Object -ExpandProperty "
                           "PrinterHostAddress") }));
}

struct OutputCase
{
    const char *name;
    const char *what;
    QByteArray output;
    QStringList expected;
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const OutputCase &c, std::ostream *os) { *os << c.name; }
};

class InstalledPrinterIpsOutput : public testing::TestWithParam<OutputCase>
{
};

TEST_P(InstalledPrinterIpsOutput, KeepsOnlyDottedQuadLines)
{
    ScriptedRunner runner(finished(0, GetParam().output));
    EXPECT_EQ(powershell_printer_ips(runner), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, InstalledPrinterIpsOutput,
    testing::Values(OutputCase { "NothingPrinted", "nothing printed", "", {} },
        OutputCase { "TwoPortsOnOneAddress", "two ports on one address", "192.0.2.7\r\n192.0.2.7\r\n",
            { QStringLiteral("192.0.2.7") } },
        OutputCase { "UnicodeBlanksAroundAddresses",
            "blanks, a tab, a no-break space and an ideographic space around an address",
            "  192.0.2.5 \t\n\xc2\xa0"
            "192.0.2.6\xe3\x80\x80\n",
            { QStringLiteral("192.0.2.5"), QStringLiteral("192.0.2.6") } },
        OutputCase { "NotDottedQuads", "address with a port, host names, partial and over-long forms",
            "192.0.2.5:9100\nprinter.local\nNPI3F2A1\n192.0.2\n1.2.3.4.5\n1234.1.1.1\n", {} },
        OutputCase {
            "GroupValuesUnchecked", "group values are not checked", "999.1.1.1\n", { QStringLiteral("999.1.1.1") } },
        OutputCase { "ErrorTextBetweenAddresses", "error text lines between addresses",
            "Get-PrinterPort : 액세스가 거부되었습니다.\r\n    + CategoryInfo : 10.0.0.1\r\n10.0.0.2\r\n",
            { QStringLiteral("10.0.0.2") } },
        OutputCase { "SortedByCharacterCodes", "sorted by character codes, not numerically",
            "10.0.0.9\n10.0.0.10\n10.0.0.1\n",
            { QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.10"), QStringLiteral("10.0.0.9") } },
        OutputCase { "UndecodableBytesDropped", "undecodable bytes are dropped, not replaced",
            "10.0.\xff"
            "0.3\n\xfe\n",
            { QStringLiteral("10.0.0.3") } },
        OutputCase { "OldMacLineBreaks", "old Mac line breaks", "10.0.0.4\r10.0.0.5",
            { QStringLiteral("10.0.0.4"), QStringLiteral("10.0.0.5") } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InstalledPrinterIps, FailedOrUnstartedProcessGivesEmptyListEvenWithAddressesPrinted)
{
    ScriptedRunner exit_one(finished(1, "10.0.0.1\n10.0.0.2\n"));
    EXPECT_TRUE(powershell_printer_ips(exit_one).isEmpty());

    ProcessResult crashed = finished(0, "10.0.0.1\n");
    crashed.crashed = true;
    ScriptedRunner crash(crashed);
    EXPECT_TRUE(powershell_printer_ips(crash).isEmpty());

    ScriptedRunner not_started(ProcessResult {});
    EXPECT_TRUE(powershell_printer_ips(not_started).isEmpty());
}

TEST(QProcessRunner, MergesStandardErrorAndReportsExitStatus)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "uses a POSIX shell";
#else
    QProcessRunner runner;
    const ProcessResult result
        = runner.run(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3") });
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.output, QByteArray("out\nerr\n"));

    EXPECT_FALSE(runner.run(QStringLiteral("tavelin-no-such-program"), {}).started);

    // A child that reads its standard input to the end (as Windows PowerShell does) is not left waiting.
    EXPECT_EQ(runner.run(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("cat; echo done") }).output,
        QByteArray("done\n"));
#endif
}

TEST(InstalledPrinterIps, HostWithoutWindowsPowerShellGivesEmptyList)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "this PC may have printer ports";
#else
    QProcessRunner runner;
    EXPECT_TRUE(powershell_printer_ips(runner).isEmpty());
#endif
}

} // namespace
} // namespace tavelin
