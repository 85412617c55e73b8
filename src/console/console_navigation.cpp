#include "console_navigation.h"

#include <exception>

#include "console/console_texts.h"

namespace tavelin {

namespace text = console_text;
using automation::ElementQuery;
using automation::FrameLocator;

ConsoleFrames ricoh_login_navigate(
    automation::Page &page, ProgressLog &log, const QString &ip, const QString &admin_id, const QString &admin_pw)
{
    const QString url = text::url_prefix + ip + text::url_path;
    log.log(text::log_open.arg(url));
    page.navigate(url, automation::LoadState::DomContentLoaded);

    const FrameLocator header_frame = page.frame_locator(ElementQuery::title(text::header_frame_title));
    header_frame.get_by_role(text::role_link, text::login_link).click();
    log.log(text::log_login_click);

    page.locator(text::userid_input).fill(admin_id);
    page.locator(text::password_input).fill(admin_pw);
    page.get_by_role(text::role_button, text::login_button).click();
    log.log(text::log_login_submit);

    const FrameLocator work_frame = page.frame_locator(text::work_frame_selector);
    work_frame.get_by_role(text::role_link, text::device_management_link).click();
    log.log(text::log_device_management);
    work_frame.get_by_role(text::role_link, text::address_book_link).click();
    log.log(text::log_address_book);

    try {
        work_frame.get_by_text(text::loaded_text).wait_for(text::loaded_text_ms);
        log.log(text::log_loaded_seen);
    } catch (const automation::BrowserGone &) {
        throw;
    } catch (const std::exception &) {
        // Not every model shows the sign; the readiness wait below decides.
    }

    wait_addressbook_ready(work_frame, log);
    return { header_frame, work_frame };
}

void wait_addressbook_ready(const FrameLocator &work_frame, ProgressLog &log, int timeout_ms)
{
    work_frame.get_by_role(text::role_link, text::add_user_link).wait_for(timeout_ms);
    log.log(text::log_address_book_ready);
}

void click_refresh_and_wait(const FrameLocator &work_frame, ProgressLog &log)
{
    try {
        work_frame.get_by_role(text::role_link, text::refresh_link).click(text::refresh_click_ms);
        log.log(text::log_refresh_click);
    } catch (const automation::BrowserGone &) {
        throw;
    } catch (const std::exception &) {
        log.log(text::log_refresh_missing);
    }
    wait_completed_message(work_frame, log, text::completed_message_ms);
}

void wait_completed_message(const FrameLocator &work_frame, ProgressLog &log, int timeout_ms)
{
    log.log(text::log_waiting_completed);
    try {
        work_frame.get_by_text_regex(text::completed_pattern).wait_for(timeout_ms);
        log.log(text::log_completed_seen);
        return;
    } catch (const automation::BrowserGone &) {
        throw;
    } catch (const std::exception &) {
        log.log(text::log_completed_missing);
    }
    wait_addressbook_ready(work_frame, log, timeout_ms);
}

void ricoh_logout(const FrameLocator &header_frame, ProgressLog &log)
{
    try {
        header_frame.get_by_role(text::role_link, text::logout_link).click(text::logout_click_ms);
        log.log(text::log_logout_done);
    } catch (const automation::BrowserGone &) {
        throw;
    } catch (const std::exception &) {
        log.log(text::log_logout_failed);
    }
}

} // namespace tavelin
