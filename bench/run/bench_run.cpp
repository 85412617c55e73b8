// Whole registration runs against the console simulator on 127.0.0.1, for the plain console and the
// one with both optional wizard steps: seconds per item beside the console's own floor, protocol
// commands and CPU seconds per item of our process and of the browser.
//   tavelin-bench-run [N] [--step-delay-ms MS] [--console plain|both] [--by-call] [simulator options...]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>

#include "measured_run.h"

namespace {

using tavelin::bench::RunFigures;

struct ConsoleVariant
{
    const char *name;
    QStringList sim_args;
};

// Returns the word after the option and removes both, so that what remains in args can go to the
// simulator. From "--console plain --x" it returns "plain" and leaves "--x". When the option is
// absent or has no word after it, the result is empty and args is unchanged.
QString take_value(QStringList &args, const QString &option)
{
    const qsizetype at = args.indexOf(option);
    if (at < 0 || at + 1 >= args.size())
        return {};
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

void print_by_call(const RunFigures &figures)
{
    for (const auto &[call, spent] : figures.facility.by_call) {
        // Keeps the division below defined when a count is zero. at() throws for a missing key, so
        // each name in by_call must have an entry in count.
        const int count = std::max(1, figures.facility.count.at(call));
        const double s = std::chrono::duration<double>(spent).count();
        std::printf("    %-20s %5d calls %8.3f s  %7.1f ms each\n", qPrintable(call), count, s, 1000.0 * s / count);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    int items = 5;
    // toInt() gives 0 for text that is not a number, so a leading option leaves the default of 5
    // in place. The count is recognised only as the first argument.
    if (!args.isEmpty() && args.first().toInt() > 0)
        items = args.takeFirst().toInt();
    const QString delay_text = take_value(args, QStringLiteral("--step-delay-ms"));
    const int step_delay_ms = delay_text.isEmpty() ? 400 : delay_text.toInt();
    const QString only = take_value(args, QStringLiteral("--console"));
    // The program's own options have to be taken out before the loop below, which appends whatever
    // is left to the simulator's arguments.
    const bool by_call = args.removeAll(QStringLiteral("--by-call")) > 0;

    std::vector<ConsoleVariant> variants;
    // The two tests are independent, so without --console both variants run, plain first.
    if (only.isEmpty() || only == QLatin1String("plain"))
        variants.push_back({ "plain", {} });
    if (only.isEmpty() || only == QLatin1String("both"))
        variants.push_back({ "both steps", { QStringLiteral("--extra-step"), QStringLiteral("--confirm-button") } });

    // Other work on the machine skews the times, so the load is printed with them. The zeros
    // remain if getloadavg fails.
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("%d items per console, step delay %d ms, load average %.1f %.1f %.1f\n", items, step_delay_ms, load[0],
        load[1], load[2]);
    std::printf("%-11s %7s %7s %6s %9s %11s %11s %9s\n", "console", "s/item", "floor", "ratio", "cmds/item",
        "our CPU s", "browser CPU", "sign-in s");
    int status = 0;
    for (const ConsoleVariant &variant : variants) {
        const QStringList sim_args = variant.sim_args
            + QStringList { QStringLiteral("--step-delay-ms"), QString::number(step_delay_ms) } + args;
        // The delay goes in twice, as a simulator option and as a number for computing the floor;
        // the two must agree or the ratio means nothing.
        const RunFigures figures = tavelin::bench::measure_run(items, step_delay_ms, sim_args);
        // A failed console gets a row with its reason in place of figures. The remaining variants
        // still run, and the exit status becomes 1.
        if (!figures.failure.isEmpty()) {
            std::printf(
                "%-11s failed after %d items: %s\n", variant.name, figures.registered, qPrintable(figures.failure));
            status = 1;
            continue;
        }
        // How many times the floor an item took: 2.4 s over a floor of 2.0 s prints 1.20x. The
        // floor is zero with a step delay of 0, and the ratio is then shown as 0.
        const double ratio = figures.floor_per_item > 0 ? figures.seconds_per_item / figures.floor_per_item : 0;
        std::printf("%-11s %7.3f %7.3f %5.2fx %9.1f %11.3f %11.3f %9.2f\n", variant.name, figures.seconds_per_item,
            figures.floor_per_item, ratio, figures.commands_per_item, figures.own_cpu_per_item,
            figures.browser_cpu_per_item, figures.launch_and_sign_in_s);
        if (by_call)
            print_by_call(figures);
    }
    return status;
}
