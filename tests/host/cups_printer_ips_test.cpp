#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "host/cups_printer_ips.h"
#include "host/installed_printer_ips.h"
#include "host/qprocess_runner.h"
#include "scripted_runner.h"

namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::finished;
using test::ScriptedRunner;

struct LpstatCase
{
    const char *name;
    QByteArray output;
    QStringList expected;
};

class CupsPrinterIps : public testing::TestWithParam<LpstatCase>
{
};

TEST_P(CupsPrinterIps, KeepsDeviceUrisWithDottedQuadHosts)
{
    ScriptedRunner runner(finished(0, GetParam().output));
    EXPECT_EQ(cups_printer_ips(runner), GetParam().expected);
    EXPECT_EQ(runner.last_program, u"lpstat"_s);
    EXPECT_EQ(runner.last_arguments, QStringList { u"-v"_s });
}

INSTANTIATE_TEST_SUITE_P(LpstatOutputs, CupsPrinterIps,
    testing::Values(LpstatCase { "NetworkSchemesWithUserInfoPortsAndOptions",
                        "device for Office_Laser_3F: ipp://192.168.1.23/ipp/print\n"
                        "device for Office_Mono_2F: socket://192.168.1.40:9100\n"
                        "device for Office_Secure: ipps://10.0.0.7:443/ipp/print\n"
                        "device for Office_Queue: lpd://scan:secret@10.0.0.8:515/queue?reserve=none\n"
                        "device for Web: http://10.0.0.9:631/ipp\n"
                        "device for Web_TLS: https://10.0.0.11/ipp/print\n"
                        "device for Raw_Options: socket://10.0.0.12?contimeout=30\n",
                        { u"10.0.0.11"_s, u"10.0.0.12"_s, u"10.0.0.7"_s, u"10.0.0.8"_s, u"10.0.0.9"_s,
                            u"192.168.1.23"_s, u"192.168.1.40"_s } },
        LpstatCase { "DnsNamesUsbLocalAndIpv6DevicesAreSkipped",
            "device for Shared: dnssd://Office%20Laser%203F._ipp._tcp.local./?uuid=e3248000-80ce\n"
            "device for Named: ipp://printer.example.com/ipp/print\n"
            "device for USB: usb://Vendor/Model%20100?serial=000000000000\n"
            "device for PDF: cups-pdf:/\n"
            "device for Null: file:///dev/null\n"
            "device for V6: ipp://[fe80::1%25en0]:631/ipp/print\n"
            "device for V6_Raw: socket://[2001:db8::5]:9100\n"
            "device for Mapped: socket://[::ffff:192.0.2.9]:9100\n"
            "device for Five: socket://1.2.3.4.5\n",
            {} },
        LpstatCase { "TwoQueuesOnOnePrinterGiveItsAddressOnce",
            "device for Mono: socket://192.0.2.5:9100\r\n"
            "device for Colour: ipp://192.0.2.5/ipp/print\r\n",
            { u"192.0.2.5"_s } },
        LpstatCase { "TranslatedLeadInAndOtherLinesAroundTheDevices",
            "Gerät für Laser: socket://192.0.2.20\n"
            "lpstat: Warning - some printers are unavailable\n"
            "device for Trailing_Blank: ipp://192.0.2.21/ipp/print \n"
            "\n",
            { u"192.0.2.20"_s, u"192.0.2.21"_s } },
        LpstatCase { "SortedByCharacterCodes",
            "device for A: socket://10.0.0.9\ndevice for B: socket://10.0.0.10\ndevice for C: socket://10.0.0.1\n",
            { u"10.0.0.1"_s, u"10.0.0.10"_s, u"10.0.0.9"_s } }),
    [](const testing::TestParamInfo<LpstatCase> &info) { return std::string(info.param.name); });

TEST(CupsPrinterIps, FailedOrUnstartedLpstatGivesEmptyList)
{
    ScriptedRunner no_scheduler(finished(1, "device for A: socket://10.0.0.1\nlpstat: Scheduler is not running.\n"));
    EXPECT_TRUE(cups_printer_ips(no_scheduler).isEmpty());
    ScriptedRunner not_found(ProcessResult {});
    EXPECT_TRUE(cups_printer_ips(not_found).isEmpty());
}

#ifndef Q_OS_WIN
TEST(CupsPrinterIps, IsThePrinterQueryOutsideWindows)
{
    ScriptedRunner runner(finished(0, "device for A: socket://10.0.0.1:9100\n"));
    EXPECT_EQ(get_installed_printer_ips(runner), QStringList { u"10.0.0.1"_s });
    EXPECT_EQ(runner.last_program, u"lpstat"_s);
}

// The real runner finds a stand-in lpstat on the program search path.
TEST(CupsPrinterIps, AsksTheLpstatOnTheSearchPath)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile script(bin.filePath(u"lpstat"_s));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "[ \"$#\" = 1 ] && [ \"$1\" = -v ] || exit 2\n"
                 "echo 'device for Office: ipp://192.0.2.30/ipp/print'\n"
                 "echo 'device for Lobby: socket://192.0.2.31:9100'\n"
                 "echo 'device for Desk: usb://Maker/Model?serial=E7' >&2\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray saved_path = qgetenv("PATH");
    qputenv("PATH", QDir::toNativeSeparators(bin.path()).toLocal8Bit() + ':' + saved_path);
    const QStringList found = get_installed_printer_ips();
    qputenv("PATH", saved_path);
    EXPECT_EQ(found, (QStringList { u"192.0.2.30"_s, u"192.0.2.31"_s }));
}
#endif

} // namespace
} // namespace tavelin
