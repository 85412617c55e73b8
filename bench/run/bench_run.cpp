// Times whole registration runs against the console simulator on 127.0.0.1 and prints seconds per
// item and how much of it is spent inside the automation engine (and on our own CPU).
//   tavelin-bench-run [N] [--plain-console] [simulator options...]
// The console has the extra wizard step and the final confirmation unless --plain-console is given,
// the common console that goes straight back to the address book after the FTP step.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QProcess>

#include "cdp/cdp_automation.h"
#include "console/registration_run.h"
#include "console/system_browser.h"
#include "timed_automation.h"

namespace {

using Clock = std::chrono::steady_clock;
using tavelin::bench::FacilityTime;

double seconds(std::chrono::nanoseconds d)
{
    return std::chrono::duration<double>(d).count();
}

double cpu_seconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Remembers when each line was written.
class TimingLog final : public tavelin::ProgressLog
{
public:
    void log(const QString &msg) override { lines.push_back({ Clock::now(), msg }); }
    std::vector<std::pair<Clock::time_point, QString>> lines;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    int items = 10;
    if (!args.isEmpty() && args.first().toInt() > 0)
        items = args.takeFirst().toInt();
    QStringList console_variant { QStringLiteral("--extra-step"), QStringLiteral("--confirm-button") };
    if (args.removeAll(QStringLiteral("--plain-console")) > 0)
        console_variant.clear();

    const tavelin::BrowserChoice browser = tavelin::find_system_browser();
    if (!browser.found()) {
        std::fprintf(stderr, "no browser installed\n");
        return 1;
    }

    QProcess sim;
    const QStringList sim_args = console_variant + args;
    sim.start(
        QStringLiteral(TAVELIN_SIM_PATH), QStringList { QStringLiteral("--port"), QStringLiteral("0") } + sim_args);
    QByteArray first;
    while (!first.contains('\n') && sim.waitForReadyRead(10000))
        first += sim.readAllStandardOutput();
    const int port = first.trimmed().toInt();
    if (port <= 0) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }

    std::vector<tavelin::RegistrationItem> rows;
    for (int i = 1; i <= items; ++i)
        rows.push_back({ QStringLiteral("스캔-%1").arg(i), QStringLiteral("192.0.2.%1").arg(i % 250 + 1),
            tavelin::PortNumber { QStringLiteral("21") }, QStringLiteral("scanner"), QStringLiteral("pw-%1").arg(i),
            QStringLiteral("pw-%1").arg(i) });

    FacilityTime facility;
    TimingLog log;
    const double cpu_before = cpu_seconds();
    const auto start = Clock::now();
    int status = 0;
    tavelin::RunProgress progress(rows.size());
    try {
        tavelin::run_register(
            [&] {
                tavelin::cdp::LaunchOptions options;
                options.test_network_isolation = true;
                return tavelin::bench::timed(std::make_unique<tavelin::cdp::CdpAutomation>(options), facility);
            },
            [&] { return browser; }, QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("admin"), QString(), rows,
            false, log, progress);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "run failed: %s\n", error.what());
        status = 1;
    }
    const auto whole = Clock::now() - start;
    const double cpu = cpu_seconds() - cpu_before;
    sim.terminate();
    sim.waitForFinished(5000);

    std::vector<double> per_item;
    Clock::time_point item_start {};
    Clock::time_point first_item {};
    for (const auto &[at, line] : log.lines) {
        const bool starts = line.startsWith(QStringLiteral("등록 시작(FTP)"));
        const bool ends = line.contains(QStringLiteral("로그아웃"));
        if ((starts || ends) && item_start != Clock::time_point {})
            per_item.push_back(seconds(at - item_start));
        if (starts) {
            item_start = at;
            if (first_item == Clock::time_point {})
                first_item = at;
        }
    }
    double sum = 0;
    double min = per_item.empty() ? 0 : per_item.front();
    double max = 0;
    for (double s : per_item) {
        sum += s;
        min = std::min(min, s);
        max = std::max(max, s);
    }
    const double mean = per_item.empty() ? 0 : sum / static_cast<double>(per_item.size());

    std::printf("items registered:        %zu of %d (simulator: %s)\n", per_item.size(), items,
        qPrintable(sim_args.join(QLatin1Char(' '))));
    std::printf(
        "whole run:               %.2f s (launch and sign-in %.2f s)\n", seconds(whole), seconds(first_item - start));
    std::printf("per item (wizard+refresh): mean %.3f s, min %.3f s, max %.3f s\n", mean, min, max);
    std::printf("inside the engine:       %.2f s = %.1f %% of the run (browser and simulator time included)\n",
        seconds(facility.total()), 100.0 * seconds(facility.total()) / seconds(whole));
    std::printf("our process CPU:         %.2f s = %.1f %% of the run (engine + console logic)\n", cpu,
        100.0 * cpu / seconds(whole));
    std::printf("by call:\n");
    for (const auto &[call, spent] : facility.by_call)
        std::printf("  %-20s %5d calls %8.3f s  %7.1f ms each\n", qPrintable(call), facility.count[call],
            seconds(spent), 1000.0 * seconds(spent) / std::max(1, facility.count[call]));
    return status;
}
