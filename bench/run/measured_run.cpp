/*
 * Runs one registration against a fresh simulator and turns two snapshots into costs per item. The
 * run's own log messages trigger the snapshots, the engine's command observer feeds the command
 * counter they read, and a timing wrapper around the automation fills the facility figures. After
 * the run, the differences between the snapshots are divided by the number of items. Without both
 * snapshots, only the start count, the facility times and a failure text are reported.
 */
#include "measured_run.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include <QJsonObject>

#include "console-sim/sim_state_client.h"
#include "host/system_browser.h"
#include "isolated_launch.h"
#include "process_cpu.h"
#include "process_stat.h"
#include "run/system_run.h"
#include "sim_process.h"

namespace tavelin::bench {

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Everything counted at one point of the run.
struct Sample
{
    Clock::time_point at;
    long commands = 0;
    double own_cpu = 0;
    double browser_cpu = 0;
    int delayed_pages = 0;
};

// Takes a sample at the first item's start and at the sign-out, and counts the items.
class SamplingLog final : public ProgressLog
{
public:
    // Keeps a reference to the caller's counter, so each snapshot reads its current value; the
    // counter must outlive the log.
    SamplingLog(int port, const long &commands)
        : m_port(port)
        , m_commands(commands)
    { }

    void log(const QString &msg) override
    {
        if (qEnvironmentVariableIsSet("TAVELIN_BENCH_TRACE"))
            std::fprintf(stderr, "%s\n", qPrintable(msg));
        const bool starts = msg.startsWith(QStringLiteral("등록 시작(FTP)"));
        if (starts && !first) {
            first = sample();
            first->at = Clock::now(); // the sample's own cost stays outside the window
        }
        if (starts)
            ++started;
        // Only the first sign-out message after an item has started counts; an earlier one would
        // close a window that never opened.
        if (msg.contains(QStringLiteral("로그아웃")) && first && !last) {
            // The clock is read before sampling here, the reverse of the first sample, so that
            // neither sample's cost falls inside the window.
            const Clock::time_point at = Clock::now();
            last = sample();
            last->at = at;
        }
    }

    std::optional<Sample> first;
    std::optional<Sample> last;
    int started = 0;

private:
    Sample sample() const
    {
        Sample s;
        s.commands = m_commands;
        s.own_cpu = test::own_cpu_seconds();
        s.browser_cpu = browser_tree_cpu_seconds();
        if (const std::optional<QJsonObject> state = sim::fetch_sim_state(m_port))
            s.delayed_pages = state->value(QStringLiteral("delayed_pages")).toInt();
        return s;
    }

    int m_port;
    const long &m_commands;
};

std::vector<RegistrationItem> bench_items(int count)
{
    std::vector<RegistrationItem> items;
    // The last octet stays within 1 to 250: item 249 gets 250, item 250 gets 1, item 251 gets 2.
    // Addresses repeat after that, but names stay distinct.
    for (int i = 1; i <= count; ++i)
        items.push_back({ QStringLiteral("스캔-%1").arg(i), QStringLiteral("192.0.2.%1").arg(i % 250 + 1),
            PortNumber { QStringLiteral("21") }, QStringLiteral("scanner"), QStringLiteral("pw-%1").arg(i),
            QStringLiteral("pw-%1").arg(i) });
    return items;
}

} // namespace

RunFigures measure_run(int items, int step_delay_ms, const QStringList &sim_args)
{
    RunFigures figures;
    figures.items = items;
    const BrowserChoice browser = find_system_browser();
    if (!browser.found()) {
        figures.failure = QStringLiteral("no browser installed");
        return figures;
    }
    // Held in an optional so that it can be ended as soon as the run is over, before the figures
    // are worked out.
    std::optional<test::SimProcess> sim(std::in_place, sim_args);
    const int port = sim->port();
    if (!sim->running()) {
        figures.failure = QStringLiteral("the simulator did not start");
        return figures;
    }

    long commands = 0;
    SamplingLog log(port, commands);
    RunProgress progress(static_cast<std::size_t>(items));
    const auto start = Clock::now();
    try {
        cdp::LaunchOptions options = test::isolated_launch_options();
        // Counts each command reported by the engine. The trace variable is looked up once, when
        // the lambda is made, and not per command.
        options.command_observer
            = [&, trace = qEnvironmentVariableIsSet("TAVELIN_BENCH_TRACE")](const QString &method) {
                  ++commands;
                  if (trace)
                      std::fprintf(stderr, "%9.1f ms  %s\n",
                          std::chrono::duration<double, std::milli>(Clock::now() - start).count(), qPrintable(method));
              };
        const RunFunctions runs
            = engine_run_functions(options, {}, [&](std::unique_ptr<automation::Automation> facility) {
                  return timed(std::move(facility), figures.facility);
              });
        runs.register_items(
            { { QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("admin"), {} }, bench_items(items), false },
            log, progress);
    } catch (const std::exception &error) {
        // The function goes on after an exception: the items started are still reported, and so
        // are the per-item figures if both snapshots were taken.
        figures.failure = QString::fromUtf8(error.what());
    }
    sim.reset();

    figures.registered = log.started;
    // An exception's text takes precedence over the general message, as it says more about the
    // cause.
    if (!log.first || !log.last) {
        if (figures.failure.isEmpty())
            figures.failure = QStringLiteral("the run did not reach its sign-out");
        return figures;
    }
    const Sample &first = *log.first;
    const Sample &last = *log.last;
    // A double, so the divisions below keep their fractions; `items` must not be 0.
    const double n = items;
    figures.launch_and_sign_in_s = seconds(first.at - start);
    figures.seconds_per_item = seconds(last.at - first.at) / n;
    // With 12 delayed pages in the window, a step delay of 500 ms and 3 items, this is 12 * 500 /
    // 1000 / 3 = 2 s per item.
    figures.floor_per_item = (last.delayed_pages - first.delayed_pages) * step_delay_ms / 1000.0 / n;
    figures.commands_per_item = static_cast<double>(last.commands - first.commands) / n;
    figures.own_cpu_per_item = (last.own_cpu - first.own_cpu) / n;
    figures.browser_cpu_per_item = (last.browser_cpu - first.browser_cpu) / n;
    return figures;
}

} // namespace tavelin::bench
