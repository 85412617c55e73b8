#include "cdp/cdp_browser.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "cdp/cdp_automation.h"
#include "cdp/cdp_errors.h"
#include "cdp/launch_flags.h"

namespace tavelin::cdp {

namespace {

constexpr int startup_deadline_ms = 30000;
constexpr int close_wait_ms = 5000;

// Waits in slices while an idle hook is set, so that its caller is not held up for the whole wait.
bool wait_for_exit_idling(BrowserProcess &process, int timeout_ms, const std::function<void()> &idle_hook)
{
    int exit_code = 0;
    if (!idle_hook)
        return process.wait_for_exit(timeout_ms, exit_code);
    const Deadline deadline = Deadline::after_ms(timeout_ms);
    for (;;) {
        const long slice = std::min<long>(deadline.remaining_ms(), Connection::idle_interval_ms);
        if (process.wait_for_exit(static_cast<int>(slice), exit_code))
            return true;
        if (deadline.passed())
            return false;
        try {
            idle_hook();
        } catch (...) { }
    }
}

} // namespace

CdpBrowser::CdpBrowser(std::unique_ptr<PipeTransport> transport, std::string profile_dir, LaunchOptions options,
    QString selector_engine_source)
    : m_transport(std::move(transport))
    , m_connection(std::make_unique<Connection>(*m_transport))
    , m_profile_dir(std::move(profile_dir))
    , m_options(std::move(options))
    , m_engine_source(std::move(selector_engine_source))
    , m_pid(m_transport->process().pid())
{
    m_connection->add_listener([this](const ProtocolEvent &event) { route(event); });
    m_connection->set_idle_hook(m_options.idle_hook);
}

CdpBrowser::~CdpBrowser()
{
    close();
}

std::unique_ptr<CdpBrowser> CdpBrowser::launch(
    const QString &executable, bool headless, const LaunchOptions &options, const QString &selector_engine_source)
{
    sweep_stale_profile_dirs(CdpAutomation::app_name());
    std::string error;
    std::string profile = create_profile_dir(CdpAutomation::app_name(), error);
    if (profile.empty())
        throw automation::AutomationError(QString::fromStdString(error));
    SpawnRequest request { executable.toStdString(), launch_arguments(profile, headless, options) };
    std::unique_ptr<BrowserProcess> process = BrowserProcess::spawn(request, error);
    if (!process) {
        remove_profile_dir(profile);
        throw automation::AutomationError(QString::fromStdString(error));
    }
    std::unique_ptr<CdpBrowser> browser(
        new CdpBrowser(std::make_unique<PipeTransport>(std::move(process)), profile, options, selector_engine_source));
    browser->handshake(); // on failure the unique_ptr's destructor runs the shutdown sequence
    return browser;
}

QString CdpBrowser::launch_failure(const QString &what)
{
    m_transport->stderr_ring().wait_eof(std::chrono::milliseconds(1000));
    const QString tail = m_transport->stderr_ring().tail(20);
    const QString known = classify_browser_stderr(m_transport->stderr_ring().text());
    QString message = known.isEmpty() ? what : known + QLatin1Char(' ') + what;
    if (!tail.isEmpty())
        message += QStringLiteral("\nBrowser output:\n") + tail;
    return message;
}

void CdpBrowser::handshake()
{
    const Deadline deadline = Deadline::after_ms(startup_deadline_ms);
    BrowserProcess &process = m_transport->process();
    // The reply races the process exit, the end of the pipe and a decisive stderr line.
    for (;;) {
        try {
            const QJsonObject version
                = m_connection->call(QString(), QStringLiteral("Browser.getVersion"), {}, deadline.capped_ms(100));
            m_product = version.value(QStringLiteral("product")).toString();
            return;
        } catch (const DeadlineExceeded &) {
            // checked below
        } catch (const OperationFailure &) {
            int exit_code = 0;
            if (process.wait_for_exit(2000, exit_code))
                throw automation::AutomationError(
                    launch_failure(QStringLiteral("Browser exited during start-up (exit code %1).").arg(exit_code)));
            throw automation::AutomationError(
                launch_failure(QStringLiteral("Browser closed its debugging pipe during start-up.")));
        } catch (const ProtocolError &error) {
            throw automation::AutomationError(
                launch_failure(QStringLiteral("Browser refused the handshake: ") + error.message()));
        }
        int exit_code = 0;
        if (process.wait_for_exit(0, exit_code))
            throw automation::AutomationError(
                launch_failure(QStringLiteral("Browser exited during start-up (exit code %1).").arg(exit_code)));
        if (!classify_browser_stderr(m_transport->stderr_ring().text()).isEmpty())
            throw automation::AutomationError(launch_failure(QStringLiteral("The browser did not start.")));
        if (deadline.passed())
            throw automation::AutomationError(launch_failure(
                QStringLiteral("Browser did not answer within %1 ms of start-up.").arg(startup_deadline_ms)));
    }
}

void CdpBrowser::route(const ProtocolEvent &event)
{
    if (event.session.isEmpty()) {
        if (event.method == QLatin1String("Target.detachedFromTarget")) {
            const QString session = event.params.value(QStringLiteral("sessionId")).toString();
            m_connection->fail_session(session, QStringLiteral("Target closed."));
            for (const auto &context : m_contexts) {
                for (const auto &page : context->pages()) {
                    if (page->session_id() == session)
                        page->mark_closed(QStringLiteral("Target closed."));
                }
            }
        } else if (event.method == QLatin1String("Target.targetCrashed")) {
            const QString target = event.params.value(QStringLiteral("targetId")).toString();
            for (const auto &context : m_contexts) {
                for (const auto &page : context->pages()) {
                    if (page->target_id() == target) {
                        m_connection->fail_session(page->session_id(), QStringLiteral("Page crashed."));
                        page->mark_closed(QStringLiteral("Page crashed."));
                    }
                }
            }
        }
        return;
    }
    for (const auto &context : m_contexts) {
        for (const auto &page : context->pages()) {
            if (page->owns_session(event.session)) {
                page->handle_event(event);
                return;
            }
        }
    }
}

automation::BrowserContext &CdpBrowser::new_context()
{
    if (m_closed)
        throw automation::AutomationError(
            QStringLiteral("new_context: Target page, context or browser has been closed"));
    try {
        const QString id = m_connection
                               ->call(QString(), QStringLiteral("Target.createBrowserContext"),
                                   { { QStringLiteral("disposeOnDetach"), true } }, Deadline::after_ms(30000))
                               .value(QStringLiteral("browserContextId"))
                               .toString();
        m_contexts.push_back(std::make_unique<CdpBrowserContext>(*this, id));
        return *m_contexts.back();
    } catch (const ProtocolError &error) {
        throw automation::AutomationError(QStringLiteral("new_context: ") + error.message());
    } catch (const OperationFailure &failure) {
        throw automation::AutomationError(QStringLiteral("new_context: ") + failure.text());
    } catch (const DeadlineExceeded &) {
        throw automation::AutomationError(QStringLiteral("new_context: the browser did not answer in time."));
    }
}

void CdpBrowser::close()
{
    if (m_closed)
        return;
    m_closed = true;
    try {
        for (const auto &context : m_contexts)
            context->close();
    } catch (...) { }
    m_connection->send_browser_close();
    BrowserProcess &process = m_transport->process();
    process.close_command_pipe();
    wait_for_exit_idling(process, close_wait_ms, m_options.idle_hook);
    m_transport->shut_down();
    remove_profile_dir(m_profile_dir);
}

} // namespace tavelin::cdp
