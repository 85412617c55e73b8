#include <gtest/gtest.h>

#include "console/run_command.h"
#include "console/stop_request.h"
#include "e2e_fixture.h"
#include "isolated_register.h"

namespace tavelin::test {
namespace {

// Asks `stop` for its request (or to end at once) as the given wizard starts, from inside the run.
class StoppingLog final : public ProgressLog
{
public:
    StoppingLog(StopRequest &stop, int at_wizard, bool at_once)
        : m_stop(stop)
        , m_at_wizard(at_wizard)
        , m_at_once(at_once)
    { }

    void log(const QString &line) override
    {
        lines << line;
        if (!line.startsWith(QStringLiteral("등록 시작(FTP)")) || ++m_wizards != m_at_wizard)
            return;
        if (m_at_once)
            m_stop.abandon();
        else
            m_stop.request();
    }

    QStringList lines;

private:
    StopRequest &m_stop;
    int m_at_wizard;
    bool m_at_once;
    int m_wizards = 0;
};

// The engine's waits, under the tests' wiring as under the programs', hear a stop: the request is
// announced inside the wizard under way (not only once it is over), and ending at once ends the
// browser in the middle of one, with no sign-out.
TEST_F(RegistrationE2e, TheEnginesWaitsHearAStopInTheMiddleOfAWizard)
{
    struct Case
    {
        const char *what;
        int at_wizard;
        bool at_once;
        QString last_line;
        int entries;
        int sign_outs;
    };
    const std::vector<Case> cases = {
        { "stop", 1, false, QStringLiteral("⏹ 중지됨 (로그아웃 포함)"), 1, 1 },
        { "end at once", 2, true, QStringLiteral("⏹ 즉시 중지됨 (로그아웃하지 않음)"), 1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SimProcess sim(quick);
        ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
        StopRequest stop;
        StoppingLog log(stop, c.at_wizard, c.at_once);

        const RunOutcome outcome
            = run_command(prepare_run({ { sim.address(), QStringLiteral("admin"), {} }, three_rows(), false }),
                isolated_runs().register_items, log, { &stop, nullptr });

        EXPECT_EQ(outcome.kind, RunOutcome::Kind::Stopped) << outcome.text.toStdString();
        ASSERT_TRUE(log.lines.contains(c.last_line)) << log.lines.join(QLatin1Char('\n')).toStdString();
        if (!c.at_once) {
            const qsizetype announced
                = log.lines.indexOf(QStringLiteral("중지 요청: 현재 항목을 마친 뒤 로그아웃합니다."));
            ASSERT_GE(announced, 0);
            EXPECT_LT(announced, log.lines.indexOf(QStringLiteral("클릭: 다음(FTP 정보 입력 완료)")));
        }
        const QJsonObject state = sim.state();
        EXPECT_EQ(state.value(QStringLiteral("entries")).toArray().size(), c.entries);
        EXPECT_EQ(state.value(QStringLiteral("sign_outs")).toInt(), c.sign_outs);
    }
    expect_clean();
}

} // namespace
} // namespace tavelin::test
