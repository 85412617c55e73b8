#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "automation/browser.h"
#include "cdp/cdp_browser_context.h"
#include "cdp/connection.h"
#include "cdp/launch_options.h"
#include "cdp/pipe_transport.h"

namespace tavelin::cdp {

// One launched browser with its private profile, driven over its debugging pipe.
class CdpBrowser final : public automation::Browser
{
public:
    // Spawns the browser and completes the handshake; throws AutomationError (never a time-out).
    static std::unique_ptr<CdpBrowser> launch(
        const QString &executable, bool headless, const LaunchOptions &options, const QString &page_script_source);
    ~CdpBrowser() override;

    automation::BrowserContext &new_context() override;
    // Closes gracefully, then kills the tree, waits until no process of it is left and removes the
    // profile. Never throws; a process it could not end is reported on standard error and kept in
    // close_problem().
    void close() override;
    const QString &close_problem() const { return m_close_problem; }
    // Ends the browser's process tree at once; the operation under way then fails as with a browser
    // that went away, and close() still removes the profile. For the caller's idle hook.
    void end_now() noexcept;

    Connection &connection() { return *m_connection; }
    const LaunchOptions &options() const { return m_options; }
    const QString &page_script_source() const { return m_script_source; }
    QString product() const { return m_product; }
    long pid() const { return m_pid; }
    QString profile_dir() const { return QString::fromStdString(m_profile_dir); }
    bool is_closed() const { return m_closed; }

private:
    CdpBrowser(std::unique_ptr<PipeTransport> transport, std::string profile_dir, LaunchOptions options,
        QString page_script_source);
    static std::unique_ptr<CdpBrowser> launch_once(
        const QString &executable, bool headless, const LaunchOptions &options, const QString &page_script_source);
    void handshake();
    [[noreturn]] void ended_during_start_up(int exit_code);
    // Every event goes to every page, which keeps what is its own.
    void route(const ProtocolEvent &event);
    QString launch_failure(const QString &what);

    std::unique_ptr<PipeTransport> m_transport;
    std::unique_ptr<Connection> m_connection;
    std::string m_profile_dir;
    LaunchOptions m_options;
    QString m_script_source;
    QString m_product;
    long m_pid = 0;
    bool m_closed = false;
    QString m_close_problem;
    std::vector<std::unique_ptr<CdpBrowserContext>> m_contexts;
};

} // namespace tavelin::cdp
