#include "registration_run.h"

#include "console/console_failure.h"
#include "console/console_navigation.h"
#include "console/console_texts.h"
#include "console/ftp_wizard.h"
#include "console/page_text.h"
#include "console/run_command_texts.h"
#include "console/sign_in_check.h"
#include "console/sign_in_refused.h"
#include "console/unreachable_printer.h"

namespace tavelin {

constexpr int screenshot_ms = 3000;

namespace {

// Stops the facility however the run ends.
class AutomationScope final
{
public:
    explicit AutomationScope(std::unique_ptr<automation::Automation> automation)
        : m_automation(std::move(automation))
    { }
    ~AutomationScope()
    {
        if (m_automation)
            m_automation->stop();
    }
    AutomationScope(const AutomationScope &) = delete;
    AutomationScope &operator=(const AutomationScope &) = delete;

    automation::Automation *operator->() const { return m_automation.get(); }
    explicit operator bool() const { return m_automation != nullptr; }

private:
    std::unique_ptr<automation::Automation> m_automation;
};

void note_signed_out(automation::Page &page, ProgressLog &log, RunProgress &progress)
{
    if (console_shows_signed_out(page)) {
        progress.note_sign_in_not_taken();
        log.log(console_text::log_sign_in_not_taken);
    }
}

// Signs in and opens the address book. When that fails, a printer that could not be reached, or a
// console that still shows itself signed out, is named before the failure travels on: a wrong
// address or password otherwise looks like a slow network.
ConsoleFrames sign_in_to(automation::Page &page, ProgressLog &log, const SignIn &sign_in, RunProgress &progress)
{
    try {
        return console_login_navigate(page, log, sign_in);
    } catch (const SignInRefused &refused) {
        progress.note_sign_in_not_taken(); // seen already: no second look
        log.log(console_text::log_sign_in_not_taken);
        if (refused.console_alert()) {
            const QString reason = console_text::console_reported.arg(*refused.console_alert());
            progress.note_hint(reason);
            log.log(reason);
        }
        throw;
    } catch (const automation::BrowserGone &) {
        throw; // nothing left to look at
    } catch (const automation::AutomationError &error) {
        if (is_unreachable_failure(error.message())) {
            const QString hint = console_text::log_printer_unreachable.arg(sign_in.printer_address);
            progress.note_hint(hint);
            log.log(hint);
        } else {
            note_signed_out(page, log, progress);
        }
        throw;
    } catch (...) {
        note_signed_out(page, log, progress);
        throw;
    }
}

// Signs in, hands the console to `work`, and signs out.
void signed_in(automation::Page &page, const SignIn &sign_in, ProgressLog &log, RunProgress &progress,
    const std::function<void(const ConsoleFrames &)> &work)
{
    const ConsoleFrames frames = sign_in_to(page, log, sign_in, progress);
    work(frames);
    if (progress.abandon_requested())
        throw ConsoleFailure(run_text::log_abandoned);
    progress.begin_sign_out(log);
    console_logout(frames.header_frame, log);
}

// Every item in order, a refresh after each; a stop is heard before each.
void register_each(
    const ConsoleFrames &frames, const std::vector<RegistrationItem> &items, ProgressLog &log, RunProgress &progress)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Only here, never inside a wizard: a half-filled wizard is what leaves rows to be checked.
        if (progress.abandon_requested())
            throw ConsoleFailure(run_text::log_abandoned);
        if (progress.stop_before_item(log))
            break;
        const RegistrationItem &item = items[i];
        progress.item_started(i);
        const WizardEvents events { [&progress, i] { progress.item_submitted(i); },
            [&](const QString &alert) {
                const QString hint = console_text::console_reported.arg(alert);
                progress.note_hint(hint);
                log.log(hint);
            } };
        add_ftp_recipient(frames.work_frame, log, item, events);
        click_refresh_and_wait(frames.work_frame, log);
        progress.item_registered(i);
    }
}

QStringList secrets_of(const RegistrationRequest &request)
{
    QStringList secrets { request.sign_in.admin_password };
    for (const RegistrationItem &item : request.items)
        secrets << item.pw << item.pw_confirm;
    return secrets;
}

// Starts the browser, hands one page of a new context to `on_page`, and closes the browser. A
// failure first leaves what the page showed, `secrets` masked, in `progress`.
void with_console_page(const AutomationStarter &start_automation, const BrowserLocator &locate_browser, bool headful,
    const QStringList &secrets, ProgressLog &log, RunProgress &progress,
    const std::function<void(automation::Page &)> &on_page)
{
    const BrowserChoice browser = locate_browser();
    if (!browser.found())
        throw ConsoleFailure(console_text::no_browser);
    log.log(console_text::browser_used.arg(browser.kind, browser.path));

    const AutomationScope automation(start_automation());
    if (!automation)
        throw ConsoleFailure(console_text::facility_not_started);

    automation::Browser &launched = automation->launch(browser.path, !headful);
    automation::BrowserContext &context = launched.new_context();
    automation::Page &page = context.new_page();
    page.on_dialog([&log](automation::Dialog &dialog) {
        dialog.dismiss();
        log.log(
            console_text::log_dialog_dismissed.arg(shown_page_text(dialog.type()), shown_page_text(dialog.message())));
    });

    try {
        on_page(page);
    } catch (...) {
        // Before the browser closes: with the browser hidden, this is all the operator sees of it.
        if (!progress.abandon_requested()) {
            automation::Screenshot shot = page.screenshot(secrets, screenshot_ms);
            if (shot.secret_in_view)
                log.log(console_text::screenshot_secret_in_view);
            progress.note_failure_screenshot(std::move(shot.png));
        }
        throw;
    }

    context.close();
    launched.close();
}

} // namespace

void run_register(const AutomationStarter &start_automation, const BrowserLocator &locate_browser,
    const RegistrationRequest &request, ProgressLog &log, RunProgress &progress)
{
    if (request.items.empty())
        throw ConsoleFailure(console_text::no_items);
    with_console_page(start_automation, locate_browser, request.headful, secrets_of(request), log, progress,
        [&](automation::Page &page) {
            signed_in(page, request.sign_in, log, progress,
                [&](const ConsoleFrames &frames) { register_each(frames, request.items, log, progress); });
        });
}

void run_check(const AutomationStarter &start_automation, const BrowserLocator &locate_browser, const SignIn &sign_in,
    bool headful, ProgressLog &log, RunProgress &progress)
{
    with_console_page(start_automation, locate_browser, headful, { sign_in.admin_password }, log, progress,
        [&](automation::Page &page) { signed_in(page, sign_in, log, progress, [](const ConsoleFrames &) {}); });
}

} // namespace tavelin
