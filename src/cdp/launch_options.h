#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace tavelin::cdp {

// Engine settings. The product uses the defaults; the test-only switches are never set by it.
struct LaunchOptions
{
    // Tests only: resolve no host names except loopback, and use no proxy.
    bool test_network_isolation = false;
    // Tests only: further browser flags (e.g. verbose logging).
    QStringList test_extra_arguments;
    // Limit of every operation that is given none.
    int default_timeout_ms = 30000;
    // Tests only: page script source used instead of the built-in one.
    QString page_script_source;
    // Called at least every 50 ms while the engine waits for the browser, so that a caller on the same
    // thread (a window) can do its own upkeep; never called from inside itself.
    std::function<void()> idle_hook;
    // Told, as a line for the run's log, when a browser that ended during its start-up is launched
    // once more with a fresh profile.
    std::function<void(const QString &line)> notice;
    // Benchmarks only: told the method of every command sent to the browser.
    std::function<void(const QString &method)> command_observer;
};

} // namespace tavelin::cdp
