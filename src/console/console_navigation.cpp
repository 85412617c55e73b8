/*
 * Drives the printer's web console through one page: opens it, signs in, reaches the address book,
 * refreshes it and signs out. console_login_navigate runs the steps up to the address book in
 * order, since each clicks or fills what the one before brought up, and returns the header and
 * work frames that the later calls take. Steps the run can do without go through try_step, whose
 * false result leads to a fallback or a log line. The wait for the add-user link is not wrapped,
 * so its failure reaches the caller.
 */
#include "console_navigation.h"

#include "console/console_texts.h"
#include "console/element_roles.h"
#include "console/sign_in_watch.h"
#include "console/try_step.h"

namespace tavelin {

using automation::ElementQuery;
using automation::ElementReference;
using automation::FrameReference;

FrameReference console_header_frame(automation::Page &page)
{
    return page.frame(ElementQuery::title(QStringLiteral("머리글 영역")));
}

FrameReference console_work_frame(automation::Page &page)
{
    return page.frame(QStringLiteral("frame[name=\"work\"]"));
}

ElementReference device_management_link(const FrameReference &work_frame)
{
    return work_frame.role(role::link, QStringLiteral("장치 관리"));
}

ElementReference sign_in_link(const FrameReference &header_frame)
{
    return header_frame.role(role::link, QStringLiteral("로그인"));
}

ElementReference sign_out_link(const FrameReference &header_frame)
{
    return header_frame.role(role::link, QStringLiteral("로그아웃"));
}

// The sign-in form is in the top document, not in a frame.
ElementReference admin_password_field(automation::Page &page)
{
    return page.css(QStringLiteral("input[name=\"password_work\"]"));
}

// A bare query rather than a reference, so it is not tied to a page or frame; the readiness wait
// binds it to the work frame.
ElementQuery add_user_link()
{
    return ElementQuery::role(role::link, QStringLiteral("사용자 추가"));
}

namespace {

void open_console(automation::Page &page, ProgressLog &log, const QString &printer_address)
{
    // The printer address goes in as given, a port included.
    const QString url
        = QStringLiteral("http://") + printer_address + QStringLiteral("/web/guest/ko/websys/webArch/mainFrame.cgi");
    log.log(console_text::log_open.arg(url));
    page.navigate(url, automation::LoadState::DomContentLoaded);
}

void submit_sign_in(automation::Page &page, const FrameReference &header_frame, ProgressLog &log, const SignIn &sign_in)
{
    sign_in_link(header_frame).click();
    log.log(console_text::log_login_click);

    // Neither credential is read back or logged.
    page.css(QStringLiteral("input[name=\"userid_work\"]")).fill(sign_in.admin_id);
    admin_password_field(page).fill(sign_in.admin_password);
    const automation::DocumentId form_document = page.top_document();
    // Taken before the click, as is the form's document: an alert that the submission raises then
    // lies after the mark. Taken later, the mark could already include that alert, and a search
    // from it would pass it over.
    const DialogMark submitted = dialog_mark(page);
    page.role(role::button, QStringLiteral("로그인")).click();
    log.log(console_text::log_login_submit);
    // A refused sign-in shows at once; without this look it would cost the whole wait for "장치 관리".
    watch_sign_in(page, form_document, submitted);
}

void open_address_book(const FrameReference &work_frame, ProgressLog &log)
{
    const QString loaded_sign = QStringLiteral("완료됨");
    constexpr int loaded_sign_ms = 8000;

    device_management_link(work_frame).click();
    log.log(console_text::log_device_management);
    work_frame.role(role::link, QStringLiteral("주소록")).click();
    log.log(console_text::log_address_book);

    // Not every model shows the sign; the readiness wait decides.
    try_step([&] {
        work_frame.text(loaded_sign).wait_for_element(loaded_sign_ms);
        log.log(console_text::log_loaded_seen);
    });
    // Runs whether or not the sign was seen, so a model without it costs up to 8 seconds more but
    // does not fail the sign-in.
    wait_addressbook_ready(work_frame, log);
}

} // namespace

ConsoleFrames console_login_navigate(automation::Page &page, ProgressLog &log, const SignIn &sign_in)
{
    open_console(page, log, sign_in.printer_address);
    const FrameReference header_frame = console_header_frame(page);
    submit_sign_in(page, header_frame, log, sign_in);
    const FrameReference work_frame = console_work_frame(page);
    open_address_book(work_frame, log);
    return { header_frame, work_frame };
}

void wait_addressbook_ready(const FrameReference &work_frame, ProgressLog &log, int timeout_ms)
{
    work_frame.query(add_user_link()).wait_for_element(timeout_ms);
    log.log(console_text::log_address_book_ready);
}

void click_refresh_and_wait(const FrameReference &work_frame, ProgressLog &log)
{
    constexpr int refresh_click_ms = 8000;
    constexpr int completed_message_ms = 25000;

    const auto click_refresh = [&] {
        work_frame.role(role::link, QStringLiteral("새로 고침")).click(refresh_click_ms);
        log.log(console_text::log_refresh_click);
    };
    // A missing link does not end the refresh: the wait below still runs and can succeed on the
    // completed text or on the add-user link.
    if (!try_step(click_refresh))
        log.log(console_text::log_refresh_missing);
    wait_completed_message(work_frame, log, completed_message_ms);
}

void wait_completed_message(const FrameReference &work_frame, ProgressLog &log, int timeout_ms)
{
    log.log(console_text::log_waiting_completed);
    const auto completed_shown = [&] {
        // "완료" and "완료됨" both count.
        work_frame.text_regex(QStringLiteral("완료")).wait_for_element(timeout_ms);
        log.log(console_text::log_completed_seen);
    };
    if (try_step(completed_shown))
        return;
    log.log(console_text::log_completed_missing);
    // The fallback gets the full limit again, not what is left of it. A refresh where nothing
    // shows up can therefore take about 8 + 25 + 25 = 58 seconds before the readiness wait fails.
    wait_addressbook_ready(work_frame, log, timeout_ms);
}

void console_logout(const FrameReference &header_frame, ProgressLog &log)
{
    constexpr int sign_out_click_ms = 8000;

    const auto click_sign_out = [&] {
        // The log line after this click is reached only when the click succeeded; otherwise the
        // failure line below is logged instead.
        sign_out_link(header_frame).click(sign_out_click_ms);
        log.log(console_text::log_logout_done);
    };
    if (!try_step(click_sign_out))
        log.log(console_text::log_logout_failed);
}

} // namespace tavelin
