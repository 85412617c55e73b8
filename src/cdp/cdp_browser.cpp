/*
 * Runs one browser process from its launch to the removal of its profile. A launch makes a profile
 * directory, spawns the process, wraps its pipes in a transport and a connection, and polls until
 * the browser answers; a browser that dies early for no recognised reason is launched a second
 * time. Afterwards protocol events are passed on to the pages of all contexts. Shutdown goes from
 * polite to forceful: contexts, close command, pipe, process tree, stray helpers, and the profile
 * last.
 */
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

// Bounds the handshake of one launch; a second launch after an early exit starts a fresh 30
// seconds.
constexpr int startup_deadline_ms = 30000;
constexpr int close_wait_ms = 5000;
constexpr int profile_removal_ms = 10000;
constexpr int stray_helpers_ms = 5000;

// A browser that ended during its start-up with nothing in its output that names a cause of ours.
class EndedAtStartUp final : public automation::AutomationError
{
public:
    EndedAtStartUp(const automation::AutomationError &error, int exit_code)
        : AutomationError(error)
        , m_exit_code(exit_code)
    { }
    int exit_code() const { return m_exit_code; }

private:
    int m_exit_code;
};

QString refusal(const ProtocolError &error)
{
    if (!error.message().isEmpty())
        return QStringLiteral("브라우저가 연결을 거절했습니다: ") + error.message();
    return QStringLiteral("브라우저가 이유를 밝히지 않고 연결을 거절했습니다(오류 코드 %1).").arg(error.code());
}

automation::AutomationError launch_error(const QString &message)
{
    automation::FailureFacts facts;
    facts.kind = automation::FailureFacts::Kind::Launch;
    facts.operation = QStringLiteral("launch");
    // Only the first line becomes the detail, so browser output appended to the message stays out
    // of it.
    facts.detail = message.section(QLatin1Char('\n'), 0, 0);
    return automation::AutomationError(message, facts);
}

QString context_failure(const QString &why)
{
    return QStringLiteral("브라우저 컨텍스트를 새로 열지 못했습니다: ") + why;
}

} // namespace

CdpBrowser::CdpBrowser(std::unique_ptr<PipeTransport> transport, std::string profile_dir, LaunchOptions options,
    QString page_script_source)
    : m_transport(std::move(transport))
    , m_connection(std::make_unique<Connection>(*m_transport))
    , m_profile_dir(std::move(profile_dir))
    , m_options(std::move(options))
    , m_script_source(std::move(page_script_source))
    , m_pid(m_transport->process().pid())
{
    // The listener captures `this`, so the object must stay at one address; launch_once() creates
    // it on the heap and hands out only the pointer.
    m_connection->add_listener([this](const ProtocolEvent &event) { route(event); });
    m_connection->set_idle_hook(m_options.idle_hook);
    m_connection->set_command_observer(m_options.command_observer);
}

CdpBrowser::~CdpBrowser()
{
    close();
}

// Retries once, and only for EndedAtStartUp; other launch errors pass straight through. By the
// time the handler runs, unwinding has destroyed the first browser, whose close() cleans up its
// process and profile. A second early exit leaves here as an ordinary AutomationError.
std::unique_ptr<CdpBrowser> CdpBrowser::launch(
    const QString &executable, bool headless, const LaunchOptions &options, const QString &page_script_source)
{
    try {
        return launch_once(executable, headless, options, page_script_source);
    } catch (const EndedAtStartUp &ended) {
        // Seen once in many launches back to back beside other runs, with a clean exit: one more
        // launch, with a profile of its own again, before it counts as the run's failure.
        if (options.notice)
            options.notice(
                QStringLiteral("주의: 브라우저가 시작 중에 종료되었습니다(종료 코드 %1). 새 프로필로 한 번 더 "
                               "시작합니다.")
                    .arg(ended.exit_code()));
        return launch_once(executable, headless, options, page_script_source);
    }
}

std::unique_ptr<CdpBrowser> CdpBrowser::launch_once(
    const QString &executable, bool headless, const LaunchOptions &options, const QString &page_script_source)
{
    sweep_stale_profile_dirs(CdpAutomation::app_name());
    std::string error;
    std::string profile = create_profile_dir(CdpAutomation::app_name(), error);
    if (profile.empty())
        throw launch_error(QString::fromStdString(error));
    SpawnRequest request { executable.toStdString(), launch_arguments(profile, headless, options),
        profile_environment(profile) };
    std::unique_ptr<BrowserProcess> process = BrowserProcess::spawn(request, error);
    if (!process) {
        // No CdpBrowser owns the profile yet, so it has to be removed by hand here; from the next
        // step on, close() does it.
        remove_profile_dir(profile);
        throw launch_error(QString::fromStdString(error));
    }
    // Plain `new`, because std::make_unique cannot reach the private constructor.
    std::unique_ptr<CdpBrowser> browser(
        new CdpBrowser(std::make_unique<PipeTransport>(std::move(process)), profile, options, page_script_source));
    browser->handshake(); // on failure the unique_ptr's destructor runs the shutdown sequence
    return browser;
}

QString CdpBrowser::launch_failure(const QString &what)
{
    // Gives the error output up to a second to end, so that the last lines of a dying browser can
    // still be classified and quoted.
    m_transport->stderr_ring().wait_eof(std::chrono::milliseconds(1000));
    const QString tail = m_transport->stderr_ring().tail(20);
    const QString known = classify_browser_stderr(m_transport->stderr_ring().text());
    QString message = known.isEmpty() ? what : known + QLatin1Char(' ') + what;
    if (!tail.isEmpty())
        message += QStringLiteral("\n브라우저 출력:\n") + tail;
    return message;
}

void CdpBrowser::ended_during_start_up(int exit_code)
{
    const QString message
        = launch_failure(QStringLiteral("브라우저가 시작하는 중에 끝났습니다(종료 코드 %1).").arg(exit_code));
    // Output with a recognised cause skips EndedAtStartUp and therefore the second launch; only an
    // unexplained exit is worth another try.
    if (classify_browser_stderr(m_transport->stderr_ring().text()).isEmpty())
        throw EndedAtStartUp(launch_error(message), exit_code);
    throw launch_error(message);
}

// Asks for the version in slices of up to 100 ms and, after each slice without a reply, checks for
// a process exit, then for a known error line, then for the overall deadline. A browser that
// crashes after 200 ms is thus reported within a few slices instead of after 30 seconds. Returns
// only once a reply has come; every other way out throws.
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
            // The pipe can break shortly before the process counts as ended. Waiting up to two
            // seconds lets such a crash be reported with its exit code, and possibly retried,
            // rather than as a closed pipe.
            if (broken.isEmpty() && process.wait_for_exit(2000, exit_code))
                ended_during_start_up(exit_code);
            throw launch_error(launch_failure(
                broken.isEmpty() ? QStringLiteral("브라우저가 시작하는 중에 디버깅 파이프를 닫았습니다.") : broken));
        } catch (const ProtocolError &error) {
            throw launch_error(launch_failure(refusal(error)));
        }
        int exit_code = 0;
        if (process.wait_for_exit(0, exit_code))
            ended_during_start_up(exit_code);
        if (!classify_browser_stderr(m_transport->stderr_ring().text()).isEmpty())
            throw launch_error(launch_failure(QStringLiteral("브라우저가 시작되지 않았습니다.")));
        if (deadline.passed())
            throw launch_error(launch_failure(QStringLiteral("브라우저가 시작 후 %1 안에 응답하지 않았습니다.")
                                                  .arg(automation::limit_text(startup_deadline_ms))));
    }
}

void CdpBrowser::route(const ProtocolEvent &event)
{
    for (const auto &context : m_contexts) {
        for (const auto &page : context->pages())
            page->handle_event(event);
    }
}

automation::BrowserContext &CdpBrowser::new_context()
{
    if (m_closed)
        throw automation::AutomationError(context_failure(engine_text::closed_here));
    try {
        const QString id = m_connection
                               ->call(QString(), QStringLiteral("Target.createBrowserContext"),
                                   { { QStringLiteral("disposeOnDetach"), true } }, Deadline::after_ms(30000))
                               .value(QStringLiteral("browserContextId"))
                               .toString();
        // Stored before the next call, so that if denying downloads fails, close() still disposes
        // of the context the browser has already created.
        m_contexts.push_back(std::make_unique<CdpBrowserContext>(*this, id));
        // A console's answer with a file to save would otherwise land in the user's Downloads folder.
        m_connection->call(QString(), QStringLiteral("Browser.setDownloadBehavior"),
            { { QStringLiteral("behavior"), QStringLiteral("deny") }, { QStringLiteral("browserContextId"), id } },
            Deadline::after_ms(30000));
        return *m_contexts.back();
    } catch (const ProtocolError &error) {
        throw automation::AutomationError(context_failure(error.message()));
    } catch (const OperationFailure &failure) {
        throw automation::AutomationError(context_failure(failure.text()));
    } catch (const DeadlineExceeded &) {
        throw automation::AutomationError(context_failure(QStringLiteral("브라우저가 제때 응답하지 않았습니다")));
    }
}

void CdpBrowser::close()
{
    if (m_closed)
        return;
    // Set before any work, so a second call, from the destructor or from an idle hook during the
    // waits below, returns at once. It also makes new_context() and new_page() refuse from here
    // on.
    m_closed = true;
    try {
        // Contexts go first, while the connection can still carry their dispose commands. A
        // failure here must not stop the shutdown that follows.
        for (const auto &context : m_contexts)
            context->close();
    } catch (...) { }
    m_connection->send_browser_close();
    BrowserProcess &process = m_transport->process();
    process.close_command_pipe();
    // Gives the browser up to five seconds to leave by itself before the transport is shut down;
    // the idle hook is passed along for the wait.
    wait_for_exit_idling(process, close_wait_ms, m_options.idle_hook);
    m_transport->shut_down();
    // The group is killed but its members take a moment to go, as do helpers outside it.
    if (!end_stray_helpers(m_profile_dir, m_pid, stray_helpers_ms, m_options.idle_hook)) {
        m_close_problem = QStringLiteral("A browser process using the profile %1 could not be ended.")
                              .arg(QString::fromStdString(m_profile_dir));
        qWarning("%s", qUtf8Printable(m_close_problem));
    }
    // Comes last because processes still running could hold files in the profile or write to it
    // again.
    remove_profile_dir_idling(m_profile_dir, profile_removal_ms, m_options.idle_hook);
}

void CdpBrowser::end_now() noexcept
{
    // Leaves m_closed alone, so a later close() still goes through its whole sequence.
    m_transport->process().kill_tree();
}

} // namespace tavelin::cdp
