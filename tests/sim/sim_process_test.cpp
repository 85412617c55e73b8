/*
 * Tests the simulator as a separate executable, through its command line, output streams and exit
 * codes. The first test reads the port from the running process, registers a destination over
 * HTTP, then has a second process print the address book from that port. Secrets are searched for
 * after both processes have ended. The second test checks that printing is refused for an address
 * outside loopback.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include <httplib.h>

#include "console-sim/console_paths.h"

namespace {

const QString program = QStringLiteral(TAVELIN_CONSOLE_SIM_PATH);

// The contract scripts and end-to-end tests rely on: the port alone on the first line, at once,
// and no password on either output stream.
TEST(ConsoleSimProcess, PrintsItsPortFirstAndNeverAPassword)
{
    QProcess sim;
    sim.start(program,
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--admin-password"),
            QStringLiteral("adm1n-secret"), QStringLiteral("--step-delay-ms"), QStringLiteral("0") });
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(sim.waitForReadyRead(5000));
    // The first chunk may hold part of a line, so keep reading until a full line is there or
    // nothing arrives for 2 seconds.
    while (!sim.canReadLine() && sim.waitForReadyRead(2000)) { }
    bool ok = false;
    // toInt rejects any extra text, so this also proves the port stands alone on its line.
    const int port = QString::fromUtf8(sim.readLine()).trimmed().toInt(&ok);
    ASSERT_TRUE(ok && port > 0);

    httplib::Client client("127.0.0.1", port);
    const auto signed_in = client.Post(tavelin::sim::paths::login,
        httplib::Params { { "userid_work", "admin" }, { "password_work", "adm1n-secret" } });
    ASSERT_TRUE(signed_in);
    const std::string set_cookie = signed_in->get_header_value("Set-Cookie");
    // Keeps the name=value pair and drops attributes such as a path, which do not belong in a
    // request header.
    const httplib::Headers cookie { { "Cookie", set_cookie.substr(0, set_cookie.find(';')) } };
    // The wizard is opened before its steps are posted in order, all under the same cookie; these
    // replies go unchecked, and the listing below shows whether the entry was stored.
    client.Get(tavelin::sim::paths::wizard_start, cookie);
    client.Post(
        tavelin::sim::paths::wizard, cookie, httplib::Params { { "wizardStep", "type" }, { "destType", "folder" } });
    client.Post(
        tavelin::sim::paths::wizard, cookie, httplib::Params { { "wizardStep", "name" }, { "entryNameIn", "스캔" } });
    const auto registered = client.Post(tavelin::sim::paths::wizard, cookie,
        httplib::Params { { "wizardStep", "protocol" }, { "folderProtocolIn", "ftp" }, { "folderPortNoIn", "21" },
            { "folderServerNameIn", "192.0.2.10" }, { "folderAuthUserNameIn", "scanner" },
            { "wk_folderPasswordIn", "ftp-secret" }, { "wk_folderPasswordConfirmIn", "ftp-secret" } });
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->status, 303);

    QProcess printout;
    printout.start(program, { QStringLiteral("--print-address-book"), QStringLiteral("127.0.0.1:%1").arg(port) });
    ASSERT_TRUE(printout.waitForFinished(10000));
    // Joins both streams so that the password search below covers error output too.
    const QString listing = QString::fromUtf8(printout.readAllStandardOutput() + printout.readAllStandardError());
    EXPECT_EQ(printout.exitCode(), 0) << listing.toStdString();
    // No further step was posted, so the entry must already be stored after the protocol step.
    EXPECT_TRUE(listing.contains(u"스캔 | FTP | 192.0.2.10:21 | scanner")) << listing.toStdString();

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    // Read after exit, so output written during shutdown is searched as well.
    const QString output = QString::fromUtf8(sim.readAllStandardOutput() + sim.readAllStandardError());
    for (const QString &secret : { QStringLiteral("adm1n-secret"), QStringLiteral("ftp-secret") }) {
        EXPECT_FALSE(output.contains(secret));
        EXPECT_FALSE(listing.contains(secret));
    }
}

TEST(ConsoleSimProcess, PrintAddressBookTalksToLoopbackOnly)
{
    QProcess printout;
    printout.start(program, { QStringLiteral("--print-address-book"), QStringLiteral("198.51.100.7:80") });
    ASSERT_TRUE(printout.waitForFinished(10000));
    // A distinct exit code is expected, where a successful listing gives 0.
    EXPECT_EQ(printout.exitCode(), 2);
}

} // namespace
