#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <thread>

#include "interrupt_guard.h"
#include "live_cli.h"
#include "process_probe.h"
#include "run_hygiene.h"
#include "sim_process.h"

namespace tavelin::test {
namespace {

using namespace std::chrono_literals;

// Run only by the test below, in a program of its own: a registration under way on a console whose
// steps take a minute, held open until the program is interrupted.
TEST(InterruptGuard, DISABLED_RunUnderWay)
{
    const RunHygiene hygiene;
    SimProcess sim({ QStringLiteral("--step-delay-ms"), QStringLiteral("60000") });
    ASSERT_TRUE(sim.running());
    QFile csv(hygiene.scratch_path() + QStringLiteral("/items.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("name,host,port,user,pw,pw_confirm\n하나,192.0.2.10,21,scanner,s3cret!,s3cret!\n");
    csv.close();
    LiveCli cli({ QStringLiteral("--printer"), sim.address(), QStringLiteral("--admin-id"), QStringLiteral("admin"),
                    QStringLiteral("--items"), csv.fileName() },
        QString());
    ASSERT_TRUE(cli.wait_for_output(QStringLiteral("접속: "), 60000));
    std::printf("under way\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(10min);
}

// A Ctrl+C in the middle of a whole run ends the simulator, tavelin-cli and its browser, and takes
// the test's folders with it; the program says it was interrupted rather than failing a test.
TEST(InterruptGuard, InterruptedTestProgramEndsWhatItStartedAndRemovesWhatItMade)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tmp.path());
    program.setProcessEnvironment(environment);
    end_with_this_program(program);
    program.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=InterruptGuard.DISABLED_RunUnderWay") });
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray out;
    while (!out.contains("under way\n") && program.waitForReadyRead(120000))
        out += program.readAllStandardOutput();
    ASSERT_TRUE(out.contains("under way\n")) << out.toStdString();
    const std::string watched = tmp.path().toStdString();
    ASSERT_FALSE(processes_mentioning(watched).empty()) << "the run's browser uses the folder";

    ::kill(static_cast<pid_t>(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + SIGINT);
    EXPECT_TRUE(program.readAllStandardError().contains("interrupted"));
    EXPECT_TRUE(eventually([&] { return processes_mentioning(watched).empty(); }, 10s));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList {});
}

} // namespace
} // namespace tavelin::test
