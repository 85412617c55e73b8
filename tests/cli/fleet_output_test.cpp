#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/fleet_output.h"

namespace tavelin {
namespace {

using namespace std::chrono_literals;

// Counts the writers inside at once. The first writer in waits a while for another to join it, so
// that two writers that are let in together are seen together every time, not only by luck.
class OverlapWatch final
{
public:
    void write()
    {
        std::unique_lock lock(m_mutex);
        ++m_inside;
        m_most = std::max(m_most, m_inside);
        ++m_writes;
        m_joined.notify_all();
        if (m_writes == 1)
            m_joined.wait_for(lock, 500ms, [this] { return m_inside > 1; });
        --m_inside;
    }
    int most() const { return m_most; }
    int writes() const { return m_writes; }

private:
    std::mutex m_mutex;
    std::condition_variable m_joined;
    int m_inside = 0;
    int m_most = 0;
    int m_writes = 0;
};

class WatchedLog final : public ProgressLog
{
public:
    explicit WatchedLog(OverlapWatch &watch)
        : m_watch(watch)
    { }
    void log(const QString &) override { m_watch.write(); }

private:
    OverlapWatch &m_watch;
};

// Lines and error messages of many printers' threads never overlap, one with another or with each other.
TEST(FleetOutput, WritesOneLineOrMessageAtATimeFromAnyThread)
{
    OverlapWatch watch;
    WatchedLog log(watch);
    FleetOutput output(log, [&](const QString &) { watch.write(); });
    std::atomic<bool> go { false };
    std::vector<std::thread> printers;
    for (int t = 0; t < 8; ++t) {
        printers.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 50; ++i) {
                if ((t + i) % 3 == 0)
                    output.error(QStringLiteral("오류"));
                else
                    output.log(QStringLiteral("p%1: ").arg(t), QStringLiteral("줄 %1").arg(i));
            }
        });
    }
    go.store(true);
    for (std::thread &printer : printers)
        printer.join();
    EXPECT_EQ(watch.most(), 1);
    EXPECT_EQ(watch.writes(), 8 * 50);
}

} // namespace
} // namespace tavelin
