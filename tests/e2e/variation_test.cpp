#include "e2e_fixture.h"

namespace tavelin::test {

TEST_P(Variation, GivesThePredictedOutcome)
{
    const VariationCase &c = GetParam();
    SimProcess sim(c.sim_options);
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();

    std::vector<RowValues> rows = three_rows();
    rows.resize(static_cast<std::size_t>(c.items));
    const E2eRun run = run_against(sim.address(), rows);

    EXPECT_EQ(run.outcome.kind, c.kind) << run.outcome.text.toStdString();
    if (!c.text.isEmpty()) {
        const QString result
            = c.kind == RunOutcome::Kind::Success ? QString() : QStringLiteral("\n\n") + run.outcome.result_line();
        EXPECT_EQ(run.outcome.text, c.text + result);
    }
    for (const QString &line : c.lines)
        EXPECT_TRUE(run.lines.contains(line)) << line.toStdString();
    for (const QString &line : c.absent_lines)
        EXPECT_FALSE(run.lines.contains(line)) << line.toStdString();
    EXPECT_FALSE(run.lines.contains(sign_in_hint));

    const QJsonObject state = sim.state();
    const QJsonArray entries = state.value(QStringLiteral("entries")).toArray();
    QJsonArray expected;
    for (int i = 0; i < c.entries; ++i) {
        QJsonObject entry = three_entries()[i].toObject();
        if (c.console_trims) {
            for (const QString &key : entry.keys())
                entry[key] = entry[key].toString().trimmed();
        }
        expected.append(entry);
    }
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(state.value(QStringLiteral("sign_outs")).toInt(), c.kind == RunOutcome::Kind::Success ? 1 : 0);
    EXPECT_EQ(
        lines_with_secrets(run.lines, { QStringLiteral("s3cret!"), QStringLiteral("p@ss word") }), QStringList {});
    expect_clean();
}

} // namespace tavelin::test
