/*
 * Drives the command-line program against the simulator until an item fails, and checks the
 * screenshot this leaves: how many there are, the name, format and permissions, and its mention in
 * the log.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "e2e_fixture.h"

namespace tavelin::test {
namespace {

// The simulator's rejection holds the wizard on its name step until the engine's 30 s limit passes.
using CliSlowE2e = RegistrationE2e;

TEST_F(CliSlowE2e, FailedRunWritesWhatTheConsoleShowedWhenAsked)
{
    // The second item is the rejected one, so the failure comes with a console page open.
    SimProcess sim(quick + QStringList { QStringLiteral("--fail-at-item"), QStringLiteral("2") });
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    const QString shots = QDir(hygiene.scratch_path()).filePath(QStringLiteral("shots"));
    // Passed by pointer, so the password variable is set to an empty value rather than left out.
    const QString empty;

    const CliResult result
        = run_cli(QStringList { QStringLiteral("--printer"), sim.address(), QStringLiteral("--admin-id"),
                      QStringLiteral("admin"), QStringLiteral("--items"),
                      write_file(hygiene.scratch_path(), QStringLiteral("items.csv"),
                          "name,host,port,user,pw,pw_confirm\n하나,192.0.2.10,21,scanner,s3cret!,s3cret!\n둘,192.0.2."
                          "11,21,scanner,,\n") }
                + QStringList { QStringLiteral("--failure-screenshot"), shots },
            &empty);

    EXPECT_EQ(result.exit_code, 1) << result.err.toStdString();
    const QFileInfoList written = QDir(shots).entryInfoList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    // The colon between host and port becomes an underscore in the file name.
    const QString name = QStringLiteral("127.0.0.1_%1-").arg(sim.port());
    EXPECT_TRUE(written[0].fileName().startsWith(name)) << written[0].fileName().toStdString();
    EXPECT_TRUE(written[0].fileName().endsWith(QStringLiteral(".png")));
    QFile png(written[0].filePath());
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_TRUE(png.readAll().startsWith("\x89PNG"));
    // The picture shows the console, so neither group nor others may read it.
    EXPECT_EQ(written[0].permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_TRUE(messages(result).contains(QStringLiteral("실패 당시 화면 저장: ") + written[0].filePath()))
        << result.out.toStdString();
    // With the variable set, a copy goes to the path it names; QFile::copy does not replace an
    // existing file.
    if (const QByteArray keep = qgetenv("TAVELIN_KEEP_SCREENSHOT"); !keep.isEmpty())
        QFile::copy(written[0].filePath(), QString::fromLocal8Bit(keep));
    expect_clean();
}

} // namespace
} // namespace tavelin::test
