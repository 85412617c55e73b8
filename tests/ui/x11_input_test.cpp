// Real X11 input under a private Xvfb, on Qt's xcb platform: the window's run pumps, alternating with
// the log's display work as a run does, hand out each click within the bound. Qt's X11 event loop
// keeps input that it read during display work queued until the next window-system event; the run's
// pump must not wait for one. Clicks are made with the XTest extension, loaded at run time.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "interrupt_guard.h"
#include "private_display.h"
#include "ui/display_work.h"

namespace {

using Clock = std::chrono::steady_clock;

// The few Xlib and XTest calls the operator's hand needs, or none when a library is missing.
struct XTest
{
    void *x11 = nullptr;
    void *xtst = nullptr;
    void *(*open_display)(const char *) = nullptr;
    int (*close_display)(void *) = nullptr;
    int (*flush)(void *) = nullptr;
    int (*fake_motion)(void *, int, int, int, unsigned long) = nullptr;
    int (*fake_button)(void *, unsigned, int, unsigned long) = nullptr;

    bool load()
    {
        x11 = ::dlopen("libX11.so.6", RTLD_NOW);
        xtst = ::dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst)
            return false;
        open_display = reinterpret_cast<decltype(open_display)>(::dlsym(x11, "XOpenDisplay"));
        close_display = reinterpret_cast<decltype(close_display)>(::dlsym(x11, "XCloseDisplay"));
        flush = reinterpret_cast<decltype(flush)>(::dlsym(x11, "XFlush"));
        fake_motion = reinterpret_cast<decltype(fake_motion)>(::dlsym(xtst, "XTestFakeMotionEvent"));
        fake_button = reinterpret_cast<decltype(fake_button)>(::dlsym(xtst, "XTestFakeButtonEvent"));
        return open_display && close_display && flush && fake_motion && fake_button;
    }
};

class ReleaseWatch final : public QObject
{
public:
    std::atomic<int> releases = 0;
    std::atomic<Clock::rep> last_release = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            last_release = Clock::now().time_since_epoch().count();
            ++releases;
        }
        return QObject::eventFilter(watched, event);
    }
};

TEST(X11Input, ClicksReadDuringTheLogsDisplayWorkAreTakenAtTheRunsNextPump)
{
    XTest xtest;
    if (!xtest.load())
        GTEST_SKIP() << "no libX11 or libXtst";
    QPushButton button(QStringLiteral("중지"));
    button.resize(200, 80);
    button.move(0, 0);
    button.show();
    const auto settle_until = Clock::now() + std::chrono::seconds(5);
    while ((!button.windowHandle() || !button.windowHandle()->isExposed()) && Clock::now() < settle_until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(button.windowHandle() && button.windowHandle()->isExposed());
    const QPoint at = button.mapToGlobal(button.rect().center());
    ReleaseWatch watch;
    button.installEventFilter(&watch);

    std::atomic<bool> done = false;
    std::vector<long long> taken_ms;
    std::thread hand([&] {
        void *display = xtest.open_display(nullptr);
        if (!display) {
            done = true;
            return;
        }
        for (int click = 0; click < 20; ++click) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60 + (click * 37) % 50));
            const int before = watch.releases;
            xtest.fake_motion(display, -1, at.x(), at.y(), 0);
            const Clock::time_point posted = Clock::now();
            xtest.fake_button(display, 1, 1, 0);
            xtest.fake_button(display, 1, 0, 0);
            xtest.flush(display);
            while (watch.releases == before && Clock::now() - posted < std::chrono::seconds(3))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const Clock::time_point taken = watch.releases == before
                ? Clock::now()
                : Clock::time_point(Clock::duration(watch.last_release.load()));
            taken_ms.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(taken - posted).count());
        }
        xtest.close_display(display);
        done = true;
    });

    // A run as the window has it: log lines that paint without taking input, then the engine's idle
    // pump, with work on the thread in between.
    while (!done) {
        tavelin::process_display_work();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        tavelin::process_run_events();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    hand.join();

    ASSERT_EQ(taken_ms.size(), 20u);
    std::vector<long long> sorted = taken_ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "X11 click -> taken during a run: median %lld ms, max %lld ms\n", sorted[sorted.size() / 2], sorted.back());
    // Each pump comes within 40 ms here; 300 ms is the window's bound for a press of "중지".
    EXPECT_LE(sorted.back(), 300);
}

} // namespace

int main(int argc, char **argv)
{
    tavelin::test::install_interrupt_guard();
    testing::InitGoogleTest(&argc, argv);
    // A private Xvfb for Qt's xcb platform; without one, nothing runs.
    const tavelin::test::PrivateDisplay x11("800x600x24");
    if (x11.name().isEmpty()) {
        std::printf("no Xvfb (%s): nothing to run\n", qPrintable(x11.startup_error()));
        return 0;
    }
    ::setenv("DISPLAY", x11.name().toUtf8().constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
