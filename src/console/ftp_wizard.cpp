#include "ftp_wizard.h"

#include <exception>

#include "console/console_failure.h"
#include "console/console_navigation.h"
#include "console/page_text.h"
#include "console/wizard_texts.h"
#include "items/port_text.h"

namespace tavelin {

namespace text = wizard_text;
using automation::ElementQuery;
using automation::FrameLocator;
using automation::Locator;

namespace {

Locator next_button(const FrameLocator &work_frame)
{
    return work_frame.get_by_role(text::role_button, text::next_button);
}

Locator first_input(const FrameLocator &work_frame, const QString &selector)
{
    return work_frame.locator(selector).first();
}

void choose_folder_destination(const FrameLocator &work_frame, ProgressLog &log)
{
    try {
        work_frame.locator(text::step_form)
            .get_by_text(text::folder_destination)
            .click(text::folder_destination_first_ms);
        log.log(text::log_folder_destination);
        return;
    } catch (const automation::BrowserGone &) {
        throw;
    } catch (const std::exception &) {
        // Some models show the option outside the step form.
    }
    try {
        work_frame.get_by_text(text::folder_destination, false).click(text::folder_destination_second_ms);
        log.log(text::log_folder_destination_fallback);
    } catch (const automation::BrowserGone &) {
        throw;
    } catch (const std::exception &) {
        throw ConsoleFailure(text::folder_destination_missing);
    }
}

void choose_ftp_protocol(const FrameLocator &work_frame, ProgressLog &log)
{
    try {
        work_frame.get_by_role(text::role_radio, text::ftp).check();
        log.log(text::log_protocol);
        return;
    } catch (const automation::BrowserGone &) {
        throw;
    } catch (const std::exception &) {
        // Some models offer the protocol as a plain labelled element, not a radio button.
    }
    try {
        work_frame.get_by_text(text::ftp, true).click();
        log.log(text::log_protocol_fallback);
    } catch (const automation::BrowserGone &) {
        throw;
    } catch (const std::exception &) {
        throw ConsoleFailure(text::protocol_missing);
    }
}

// The address book is back and no wizard page or its processing state is shown: no further wizard
// step can come.
automation::ElementCondition wizard_over()
{
    return { ElementQuery::role(text::role_link, text::add_user_link),
        { ElementQuery::css(text::step_form), ElementQuery::role(text::role_button, text::next_button),
            ElementQuery::text(text::processing_text) } };
}

void try_click(const Locator &locator, ProgressLog &log, const QString &line)
{
    try {
        if (locator.click_unless(wizard_over(), text::optional_click_ms) == automation::ClickOutcome::Clicked)
            log.log(line);
    } catch (const automation::BrowserGone &) {
        throw;
    } catch (const std::exception &) {
        // Only some models have this step.
    }
}

} // namespace

void add_ftp_recipient(const FrameLocator &work_frame, ProgressLog &log, const QString &entry_name,
    const QString &ftp_host, const PortValue &ftp_port, const QString &ftp_user, const QString &ftp_pw,
    const QString &ftp_pw_confirm, const std::function<void()> &details_submitted)
{
    log.log(text::log_start.arg(entry_name, ftp_host, port_display_text(ftp_port), ftp_user));

    work_frame.get_by_role(text::role_link, text::add_user_link).click();
    log.log(text::log_add_user);

    choose_folder_destination(work_frame, log);
    next_button(work_frame).click();
    log.log(text::log_next_type);

    fill_and_verify(first_input(work_frame, text::name_input), entry_name, log, text::label_name);
    next_button(work_frame).click();
    log.log(text::log_next_name);

    choose_ftp_protocol(work_frame, log);

    const std::optional<QString> port = port_entry_text(ftp_port);
    if (!port)
        throw ConsoleFailure(text::item_bad_port.arg(port_display_text(ftp_port)));
    fill_and_verify(first_input(work_frame, text::port_input), *port, log, text::label_port);
    fill_and_verify(first_input(work_frame, text::server_input), ftp_host, log, text::label_server);
    fill_and_verify(first_input(work_frame, text::account_input), ftp_user, log, text::label_account);
    fill_and_verify(first_input(work_frame, text::password_input), ftp_pw, log, text::label_password);
    fill_and_verify(
        first_input(work_frame, text::password_confirm_input), ftp_pw_confirm, log, text::label_password_confirm);
    next_button(work_frame).click();
    if (details_submitted)
        details_submitted();
    log.log(text::log_next_ftp);

    try_click(next_button(work_frame), log, text::log_next_extra);
    try_click(work_frame.get_by_role(text::role_button, text::confirm_button), log, text::log_confirm);

    wait_addressbook_ready(work_frame, log, text::address_book_ready_ms);
}

void fill_and_verify(const Locator &locator, const QString &value, ProgressLog &log, const QString &label)
{
    locator.wait_until_visible(text::field_visible_ms);
    locator.click();
    // Tab commits the value the way an operator leaving the field would.
    const QString current = locator.fill_and_leave(value, text::tab_key);

    if (current.trimmed() != value.trimmed()) {
        if (label == text::label_password || label == text::label_password_confirm)
            throw ConsoleFailure(text::secret_field_mismatch.arg(label));
        throw ConsoleFailure(text::field_mismatch.arg(label, shown_page_text(current), value));
    }
    log.log(text::log_field_ok.arg(label));
}

} // namespace tavelin
