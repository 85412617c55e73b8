// Both programs turn their core dumps off at start: a core taken mid-run would hold the passwords.
#include <sys/resource.h>

#include <chrono>
#include <string>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "process_probe.h"

using namespace std::chrono_literals;

namespace {

// The "Max core file size" line of /proc/<pid>/limits, e.g. "Max core file size 0 0 bytes".
std::string core_limit_of(qint64 pid)
{
    const std::string limits = tavelin::test::read_text("/proc/" + std::to_string(pid) + "/limits");
    const auto at = limits.find("Max core file size");
    if (at == std::string::npos)
        return {};
    std::string line = limits.substr(at, limits.find('\n', at) - at);
    for (std::string::size_type gap; (gap = line.find("  ")) != std::string::npos;)
        line.erase(gap, 1);
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

TEST(CoreDumps, BothProgramsTurnThemOffWhileTheyRun)
{
    rlimit limit {};
    ::getrlimit(RLIMIT_CORE, &limit);
    if (limit.rlim_max == 0)
        GTEST_SKIP() << "core dumps are off for this test already";
    limit.rlim_cur = limit.rlim_max; // so that the programs would inherit a non-zero size
    ::setrlimit(RLIMIT_CORE, &limit);

    const struct
    {
        const char *program;
        QStringList arguments;
    } programs[] = {
        // Reads its CSV from a standard input that stays open: it waits there, mid-run.
        { TAVELIN_CLI_PATH, { QStringLiteral("--items"), QStringLiteral("/dev/stdin") } },
        { TAVELIN_APP_PATH, {} },
    };
    for (const auto &program : programs) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(program.program), program.arguments);
        ASSERT_TRUE(process.waitForStarted(10000)) << program.program;
        const qint64 pid = process.processId();
        EXPECT_TRUE(
            tavelin::test::eventually([&] { return core_limit_of(pid) == "Max core file size 0 0 bytes"; }, 10s))
            << program.program << ": " << core_limit_of(pid);
        process.kill();
        process.waitForFinished(10000);
    }
}

} // namespace
