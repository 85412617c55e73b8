// tavelin-cli over a fleet of simulated printers on 127.0.0.1, one simulator each:
//   tavelin-bench-fleet [--printers 20] [--items 5] [--jobs 1,4,8] [--plain-console]
// prints, for each --jobs value, the wall time, its ratio to the first, the peak memory (Pss) of
// the whole process tree (tavelin-cli and its browsers) and CPU seconds per item, after checking
// that every printer holds every item; beside them what the simulators and this program used, which
// share the processors with the runs when the whole is pinned to a few cores.
//   tavelin-bench-fleet --startup N
// compares what N printers cost at start: N browsers with a page each, or one browser with N
// contexts of a page each (start-up time per printer, memory of the browsers).
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "host/system_browser.h"
#include "isolated_launch.h"
#include "process_stat.h"
#include "process_tree.h"
#include "sim_process.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double megabytes(long long bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

using tavelin::test::SimProcess;

std::vector<std::unique_ptr<SimProcess>> start_simulators(int count, const QStringList &options)
{
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (int i = 0; i < count; ++i)
        sims.push_back(std::make_unique<SimProcess>(options));
    return sims;
}

QString write_items(const QTemporaryDir &dir, int items)
{
    QByteArray csv = "name,host,port,user,pw,pw_confirm\n";
    for (int i = 1; i <= items; ++i)
        csv += QStringLiteral("스캔-%1,192.0.2.%1,21,scanner,pw-%1,pw-%1\n").arg(i).toUtf8();
    const QString path = QDir(dir.path()).filePath(QStringLiteral("items.csv"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(csv);
    return path;
}

struct Round
{
    int jobs = 1;
    double wall = 0;
    long long peak_pss = 0;
    double cpu = 0;
    int printers_right = 0;
    int exit_code = -1;
    double sim_cpu = 0;
    double bench_cpu = 0;
};

// The sampling shares the cores it measures, so it is kept light: reading a browser process's
// memory walks the page tables of its vast reserved address space, and memory and CPU every 100 ms
// cost a fifth of a core. A process's CPU in its last 200 ms goes uncounted.
constexpr int sample_ms = 200;
constexpr int memory_every = 10; // every 2 s

// The simulators stand in for printers, which have processors of their own: their share is shown
// apart from the tool's.
double cpu_seconds_of(const std::vector<std::unique_ptr<SimProcess>> &sims)
{
    double seconds = 0;
    for (const auto &sim : sims) {
        tavelin::bench::ProcessTree one(static_cast<pid_t>(sim->pid()));
        one.sample(false);
        seconds += one.cpu_seconds();
    }
    return seconds;
}

Round run_round(int printers, int items, int jobs, const QStringList &console, const QString &items_path)
{
    const auto sims = start_simulators(printers, console);
    QStringList arguments = { QStringLiteral("--jobs"), QString::number(jobs), QStringLiteral("--admin-id=admin"),
        QStringLiteral("--items"), items_path };
    for (const auto &sim : sims)
        arguments += { QStringLiteral("--printer"), sim->address() };
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVELIN_ADMIN_PASSWORD"), QString());
    cli.setProcessEnvironment(environment);
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.setStandardErrorFile(QProcess::nullDevice());

    Round round;
    round.jobs = jobs;
    const auto start = Clock::now();
    cli.start(QStringLiteral(TAVELIN_CLI_PATH), arguments);
    cli.waitForStarted(10000);
    const double bench_before = tavelin::test::own_cpu_seconds();
    const double sims_before = cpu_seconds_of(sims);
    tavelin::bench::ProcessTree tree(static_cast<pid_t>(cli.processId()));
    for (int n = 0; !cli.waitForFinished(sample_ms); ++n)
        tree.sample(n % memory_every == 0);
    round.wall = seconds_since(start);
    round.exit_code = cli.exitCode();
    round.peak_pss = tree.peak_pss();
    round.cpu = tree.cpu_seconds();
    round.sim_cpu = cpu_seconds_of(sims) - sims_before;
    round.bench_cpu = tavelin::test::own_cpu_seconds() - bench_before;
    for (const auto &sim : sims)
        round.printers_right += sim->entry_count() == items ? 1 : 0;
    return round;
}

int fleet(int printers, int items, const QList<int> &jobs_list, const QStringList &console)
{
    QTemporaryDir dir;
    const QString items_path = write_items(dir, items);
    std::printf("%d printers x %d items, one simulator each (%s)\n\n", printers, items,
        console.isEmpty() ? "plain console" : qPrintable(console.join(QLatin1Char(' '))));
    std::printf(
        "| --jobs | wall time | vs --jobs %d | peak memory (Pss, whole tree) | CPU s per item | printers right | "
        "simulators' CPU s per item | this program's CPU s |\n",
        jobs_list.first());
    std::printf("|---|---|---|---|---|---|---|---|\n");
    double first_wall = 0;
    int status = 0;
    for (const int jobs : jobs_list) {
        const Round round = run_round(printers, items, jobs, console, items_path);
        if (first_wall == 0)
            first_wall = round.wall;
        std::printf("| %d | %.1f s | %.2f | %.0f MB | %.2f | %d of %d (exit %d) | %.2f | %.1f |\n", jobs, round.wall,
            round.wall / first_wall, megabytes(round.peak_pss), round.cpu / (printers * items), round.printers_right,
            printers, round.exit_code, round.sim_cpu / (printers * items), round.bench_cpu);
        std::fflush(stdout);
        if (round.printers_right != printers || round.exit_code != 0)
            status = 1;
    }
    return status;
}

// Opens the console's start page in `context` and returns how long the context and the page took.
double open_console(tavelin::automation::Browser &browser, const QString &url)
{
    const auto start = Clock::now();
    tavelin::automation::Page &page = browser.new_context().new_page();
    page.navigate(url, tavelin::automation::LoadState::Load);
    return seconds_since(start);
}

int startup(int count, const QStringList &console)
{
    const tavelin::BrowserChoice browser = tavelin::find_system_browser();
    const SimProcess sim(console);
    const QString url = QStringLiteral("http://%1/web/guest/ko/websys/webArch/mainFrame.cgi").arg(sim.address());
    tavelin::bench::ProcessTree tree(::getpid(), { static_cast<pid_t>(sim.pid()) });
    const long long before = tree.sample();

    std::vector<std::unique_ptr<tavelin::cdp::CdpAutomation>> engines;
    double separate = 0;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        engines.push_back(std::make_unique<tavelin::cdp::CdpAutomation>(tavelin::test::isolated_launch_options()));
        open_console(engines.back()->launch(browser.path, true), url);
        separate += seconds_since(start);
    }
    const long long browsers = tree.sample() - before;
    engines.clear();

    auto shared = std::make_unique<tavelin::cdp::CdpAutomation>(tavelin::test::isolated_launch_options());
    const auto launch_start = Clock::now();
    tavelin::automation::Browser &one = shared->launch(browser.path, true);
    const double launch = seconds_since(launch_start);
    const long long launched = tree.sample() - before;
    double contexts = 0;
    for (int i = 0; i < count; ++i)
        contexts += open_console(one, url);
    const long long with_contexts = tree.sample() - before;
    shared.reset();

    std::printf("%d printers, each the console's start page:\n", count);
    std::printf("  a browser each:        %.2f s start-up per printer, %.0f MB in all, %.0f MB per printer\n",
        separate / count, megabytes(browsers), megabytes(browsers) / count);
    std::printf("  one browser, contexts: launch %.2f s (%.0f MB), then %.2f s per printer, %.0f MB in all, "
                "%.0f MB per further printer\n",
        launch, megabytes(launched), contexts / count, megabytes(with_contexts),
        megabytes(with_contexts - launched) / count);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QStringList console { QStringLiteral("--extra-step"), QStringLiteral("--confirm-button") };
    if (args.removeAll(QStringLiteral("--plain-console")) > 0)
        console.clear();
    const auto value_of = [&](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    if (!tavelin::find_system_browser().found()) {
        std::fprintf(stderr, "no browser installed\n");
        return 1;
    }
    if (args.contains(QStringLiteral("--startup")))
        return startup(value_of(QStringLiteral("--startup"), QStringLiteral("4")).toInt(), console);
    QList<int> jobs;
    for (const QString &j : value_of(QStringLiteral("--jobs"), QStringLiteral("1,4,8")).split(QLatin1Char(',')))
        jobs.append(j.toInt());
    return fleet(value_of(QStringLiteral("--printers"), QStringLiteral("20")).toInt(),
        value_of(QStringLiteral("--items"), QStringLiteral("5")).toInt(), jobs, console);
}
