// Prints the engine's latencies on a local frameset page, the shape of the printer's console.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cdp/cdp_automation.h"
#include "cdp/cdp_page.h"
#include "local_http_server.h"

using namespace tavelin;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Calls `action` with 0 to runs - 1 and times each call on its own, so a few slow runs cannot pull
// the result as they would a mean. With 41 samples the sorted index is 41 / 2 = 20, the exact
// middle; an even count gives the upper of the two middle values. `runs` must be at least 1, as
// the result is read from the samples without a check for an empty list.
template <typename Action> double median_ms(int runs, Action action)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        action(i);
        samples.push_back(ms_since(start));
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main()
{
    const QString executable = test::chromium_qpath();
    if (executable.isEmpty()) {
        std::fprintf(stderr, "chromium is not installed\n");
        return 1;
    }
    test::LocalHttpServer server;
    server.add_page("/header.html", "<html><body><a href='#'>로그아웃</a></body></html>");
    // The button's handler only raises a script counter, so repeated clicks neither navigate nor
    // alter the layout.
    server.add_page("/work.html",
        "<html><body><h1>주소록</h1>"
        "<button id=b onclick='window.n=(window.n||0)+1'>새로 고침</button>"
        "<label>이름(필수) <input id=name></label><p id=ready>준비</p></body></html>");
    server.add_page("/index.html",
        "<html><frameset rows='80,*'><frame title='머리글 영역' src='/header.html'>"
        "<frame name='work' src='/work.html'></frameset></html>");

    cdp::LaunchOptions options;
    options.test_network_isolation = true;
    cdp::CdpAutomation automation(options);
    // One start time serves all four phases, so the figures are cumulative: with browser 200 and
    // context 210, the context itself took 10 ms.
    const auto start = Clock::now();
    automation::Browser &browser = automation.launch(executable, true);
    const double launched_ms = ms_since(start);
    automation::BrowserContext &context = browser.new_context();
    const double context_ms = ms_since(start);
    automation::Page &page = context.new_page();
    const double page_ms = ms_since(start);
    page.navigate(server.qurl("/index.html"));
    const double launch_ms = ms_since(start);
    // The variable only has to exist; an empty value also turns the line on.
    if (std::getenv("TAVELIN_BENCH_PHASES"))
        std::printf("launch phases: browser %.0f, context %.0f, page %.0f, navigated %.0f ms\n", launched_ms,
            context_ms, page_ms, launch_ms);

    const automation::FrameReference work = page.frame(QStringLiteral("frame[name=\"work\"]"));
    const automation::ElementReference button = work.role(QStringLiteral("button"), QStringLiteral("새로 고침"));
    const automation::ElementReference field = work.css(QStringLiteral("#name"));
    const automation::ElementReference ready = work.css(QStringLiteral("#ready"));
    ready.wait_for_element(); // the frames are loaded from here on

    constexpr int runs = 41;
    const double click_ms = median_ms(runs, [&](int) { button.click(); });
    // Each sample covers the fill and the read-back together. The text changes with every run, so
    // a value left from the run before shows up as a mismatch.
    const double fill_ms = median_ms(runs, [&](int i) {
        const QString value = QStringLiteral("수신처 %1").arg(i);
        field.fill(value);
        if (field.read_input_value() != value)
            std::fprintf(stderr, "read-back mismatch\n");
    });
    // Numbering restarts at 0 while the field still holds number 40 from the loop above, so the
    // first run changes the text too.
    const double leave_ms = median_ms(runs, [&](int i) {
        const QString value = QStringLiteral("수신처 %1").arg(i);
        if (field.fill_and_leave(value, QStringLiteral("Tab")) != value)
            std::fprintf(stderr, "read-back mismatch\n");
    });
    // The element was already found above, so this measures the cost of a wait whose condition
    // holds at once.
    const double wait_ms = median_ms(runs, [&](int) { ready.wait_for_element(); });

    // The reference cast throws std::bad_cast if the page is of another type.
    auto &cdp_page = dynamic_cast<cdp::CdpPage &>(page);
    const double eval_ms = median_ms(runs, [&](int) { cdp_page.evaluate(QStringLiteral("1")); });
    const double summary_ms = median_ms(
        runs, [&](int) { cdp_page.query_summary({}, automation::ElementQuery::css(QStringLiteral("frame")), {}); });
    std::printf("evaluate round trip: %.2f ms, top query summary %.2f ms\n", eval_ms, summary_ms);
    std::printf("launch to first navigation: %.0f ms (target <= 400)\n", launch_ms);
    std::printf("click in frame, median:     %.1f ms (target <= 35)\n", click_ms);
    std::printf("fill + read-back, median:   %.1f ms (target <= 15)\n", fill_ms);
    std::printf("fill + Tab + read-back, one call, median: %.1f ms\n", leave_ms);
    std::printf("wait for visible, median:   %.1f ms (target <= 5)\n", wait_ms);
    // All figures are taken before this call, so shutdown time is in none of them.
    automation.stop();
    return 0;
}
