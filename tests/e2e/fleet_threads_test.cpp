#include <gtest/gtest.h>

#include <QJsonArray>

#include "cli/printer_runs.h"
#include "e2e_fixture.h"
#include "isolated_register.h"

namespace tavelin::test {
namespace {

// Two whole runs at once in this process, each with its own engine and browser: what the sanitizer
// build runs to watch the engine, the console code and the shared output from two threads.
TEST_F(RegistrationE2e, TwoPrintersAtOnceInOneProcess)
{
    SimProcess first(quick);
    SimProcess second(quick);
    ASSERT_TRUE(first.running() && second.running()) << first.startup_error().toStdString();
    const std::vector<RowValues> rows = { { QStringLiteral("하나"), QStringLiteral("192.0.2.10"), QStringLiteral("21"),
                                              QStringLiteral("scanner"), QStringLiteral("pw"), QStringLiteral("pw") },
        { QStringLiteral("둘"), QStringLiteral("192.0.2.11"), QStringLiteral("21"), QStringLiteral("anonymous"), {},
            {} } };
    RecordingLog log;
    QStringList errors;
    FleetOutput output(log, [&](const QString &text) { errors.append(text); });
    const RegisterFunction register_items = isolated_runs().register_items;

    const std::vector<PrinterRun> runs = run_printers(
        { first.address(), second.address() }, 2,
        [&](const QString &address, ProgressLog &printer_log) {
            return run_command(
                prepare_run({ { address, QStringLiteral("admin"), {} }, rows, false }), register_items, printer_log);
        },
        output);

    EXPECT_EQ(errors, QStringList {});
    ASSERT_EQ(runs.size(), 2u);
    for (const PrinterRun &run : runs) {
        ASSERT_TRUE(run.outcome);
        EXPECT_EQ(run.outcome->kind, RunOutcome::Kind::Success) << run.outcome->text.toStdString();
    }
    for (const SimProcess *sim : { &first, &second })
        EXPECT_EQ(sim->state().value(QStringLiteral("entries")).toArray().size(), 2);
    expect_clean();
}

} // namespace
} // namespace tavelin::test
