#include "cdp/cdp_browser.h"

#include <chrono>

#include "cdp/cdp_automation.h"
#include "cdp/cdp_errors.h"
#include "cdp/engine_texts.h"
#include "cdp/idle_waits.h"
#include "cdp/launch_flags.h"
#include "cdp/profile_environment.h"
#include "cdp/stray_helpers.h"

namespace tavelin::cdp {

namespace {

constexpr int startup_deadline_ms = 30000;
constexpr int close_wait_ms = 5000;
constexpr int profile_removal_ms = 10000;
constexpr int stray_helpers_ms = 5000;

QString refusal(const ProtocolError &error)
{
    if (!error.message().isEmpty())
        return QStringLiteral("Browser refused the handshake: ") + error.message();
    return QStringLiteral("Browser refused the handshake without giving a reason (error code %1).").arg(error.code());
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
    m_connection->set_command_observer(m_options.command_observer);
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
    SpawnRequest request { executable.toStdString(), launch_arguments(profile, headless, options),
        profile_environment(profile) };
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
            const QString broken = m_connection->broken_reason();
            int exit_code = 0;
            if (broken.isEmpty() && process.wait_for_exit(2000, exit_code))
                throw automation::AutomationError(
                    launch_failure(QStringLiteral("Browser exited during start-up (exit code %1).").arg(exit_code)));
            throw automation::AutomationError(launch_failure(
                broken.isEmpty() ? QStringLiteral("Browser closed its debugging pipe during start-up.") : broken));
        } catch (const ProtocolError &error) {
            throw automation::AutomationError(launch_failure(refusal(error)));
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
            m_connection->fail_session(session, engine_text::page_closed);
            for (const auto &context : m_contexts) {
                for (const auto &page : context->pages()) {
                    if (page->session_id() == session)
                        page->mark_closed(engine_text::page_closed);
                }
            }
        } else if (event.method == QLatin1String("Target.targetCrashed")) {
            const QString target = event.params.value(QStringLiteral("targetId")).toString();
            for (const auto &context : m_contexts) {
                for (const auto &page : context->pages()) {
                    if (page->target_id() == target) {
                        m_connection->fail_session(page->session_id(), engine_text::page_crashed);
                        page->mark_crashed();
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
        // A console's answer with a file to save would otherwise land in the user's Downloads folder.
        m_connection->call(QString(), QStringLiteral("Browser.setDownloadBehavior"),
            { { QStringLiteral("behavior"), QStringLiteral("deny") }, { QStringLiteral("browserContextId"), id } },
            Deadline::after_ms(30000));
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
    // The group is killed but its members take a moment to go, as do helpers outside it.
    if (!end_stray_helpers(m_profile_dir, m_pid, stray_helpers_ms, m_options.idle_hook)) {
        m_close_problem = QStringLiteral("A browser process using the profile %1 could not be ended.")
                              .arg(QString::fromStdString(m_profile_dir));
        qWarning("%s", qUtf8Printable(m_close_problem));
    }
    remove_profile_dir_idling(m_profile_dir, profile_removal_ms, m_options.idle_hook);
}

void CdpBrowser::end_now() noexcept
{
    m_transport->process().kill_tree();
}

} // namespace tavelin::cdp
