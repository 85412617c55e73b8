/*
 * Runs the same registration twice through the command-line program, first headless and then in a
 * real browser window on a private display, and requires the same entries and log from both. The
 * headless run is the reference, so it comes first and must succeed before the windowed one is
 * judged. The display is chosen through this process's environment, which the program inherits.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QStandardPaths>

#include "cli_process.h"
#include "e2e_fixture.h"
#include "private_display.h"
#include "scoped_variable.h"

namespace tavelin::test {
namespace {

const QByteArray items_csv = "name,host,port,user,pw,pw_confirm\n"
                             "스캔-총무팀,192.0.2.10,21,scanner,s3cret!,s3cret!\n"
                             "영업팀 스캔,192.0.2.12,2121,user.name,,\n";

struct WholeRun
{
    CliResult result;
    QStringList names; // the entries the console holds afterwards
    QStringList lines; // the log without its times, the printer's address written "PRINTER"
};

class HeadfulE2e : public RegistrationE2e
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP() in the base class only returns from the base's SetUp(), so the skip has to
        // be checked here before going on.
        RegistrationE2e::SetUp();
        if (IsSkipped())
            return;
        for (const char *program : { "Xvfb", "openbox", "xprop" }) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh installs it)";
        }
    }

    // Starts a new simulator per call, so the entries of one run cannot count for the other.
    // Failures use EXPECT because ASSERT needs a function returning void.
    WholeRun register_items(bool headful)
    {
        SimProcess sim(quick + QStringList { QStringLiteral("--bare-header") });
        EXPECT_TRUE(sim.running()) << sim.startup_error().toStdString();
        QStringList arguments { QStringLiteral("--printer"), sim.address(), QStringLiteral("--admin-id"),
            QStringLiteral("admin"), QStringLiteral("--items"),
            write_file(hygiene.scratch_path(), QStringLiteral("items.csv"), items_csv) };
        if (headful)
            arguments << QStringLiteral("--headful");
        const QString password;
        WholeRun run { run_cli(arguments, &password, 120000), {}, {} };
        // The entries are read before returning, as the simulator ends with this function.
        for (const QJsonValue entry : sim.state().value(QStringLiteral("entries")).toArray())
            run.names << entry.toObject().value(QStringLiteral("name")).toString();
        for (const QString &line : messages(run.result))
            run.lines << QString(line).replace(sim.address(), QStringLiteral("PRINTER"));
        return run;
    }
};

// A frameset console whose header was shown only just before the sign-in click, in a browser window
// on a desktop with a window manager: the run signs in and registers as it does without a window.
TEST_F(HeadfulE2e, AWindowedRunOnAFramesetConsoleRegistersAndLogsAsAHeadlessOne)
{
    const WholeRun headless = register_items(false);
    ASSERT_EQ(headless.result.exit_code, 0) << headless.result.out.toStdString() << headless.result.err.toStdString();

    // Declared before the variables, so it is destroyed after them and outlives the windowed run.
    const PrivateDisplay display("1280x900x24", PrivateDisplay::WindowManager::openbox);
    ASSERT_FALSE(display.name().isEmpty()) << display.startup_error().toStdString();
    const ScopedVariable display_variable("DISPLAY", display.name().toUtf8());
    const ScopedVariable wayland_variable("WAYLAND_DISPLAY", std::nullopt);
    const WholeRun headful = register_items(true);

    EXPECT_EQ(headful.result.exit_code, 0) << headful.result.out.toStdString() << headful.result.err.toStdString();
    const QStringList names { QStringLiteral("스캔-총무팀"), QStringLiteral("영업팀 스캔") };
    EXPECT_EQ(headless.names, names);
    EXPECT_EQ(headful.names, names);
    EXPECT_EQ(headful.lines, headless.lines);
    // Equal logs could both be wrong, so the final count is also checked against a fixed text.
    EXPECT_EQ(headful.lines.last(), QStringLiteral("결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 0"));
    expect_clean();
}

} // namespace
} // namespace tavelin::test
