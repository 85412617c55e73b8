#include "ftp_wizard.h"

#include "console/console_failure.h"
#include "console/console_navigation.h"
#include "console/element_roles.h"
#include "console/page_text.h"
#include "console/run_command_texts.h"
#include "console/try_step.h"
#include "console/wizard_texts.h"
#include "items/port_text.h"

namespace tavelin {

using automation::ElementQuery;
using automation::FrameLocator;
using automation::Locator;

namespace {

// Every page of the wizard is this form, with a button that goes on to the next page.
const QString step_form = QStringLiteral("#form_STEP");
const QString next_button_name = QStringLiteral("다음으로 이동");

Locator next_button(const FrameLocator &work_frame)
{
    return work_frame.get_by_role(role::button, next_button_name);
}

void click_next(const FrameLocator &work_frame, ProgressLog &log, const QString &line)
{
    next_button(work_frame).click();
    log.log(line);
}

// The wizard's fields are named inputs; where a page repeats a name, the first is the one.
Locator input_named(const FrameLocator &work_frame, const QString &name)
{
    return work_frame.locator(QStringLiteral("input[name=\"%1\"]").arg(name)).first();
}

void open_wizard(const FrameLocator &work_frame, ProgressLog &log)
{
    work_frame.query(add_user_link()).click();
    log.log(wizard_text::log_add_user);
}

void choose_folder_destination(const FrameLocator &work_frame, ProgressLog &log)
{
    const QString folder_destination = QStringLiteral("폴더 수신처");
    constexpr int in_step_form_ms = 6000;
    constexpr int anywhere_ms = 3000;

    const auto in_step_form = [&] {
        work_frame.locator(step_form).get_by_text(folder_destination).click(in_step_form_ms);
        log.log(wizard_text::log_folder_destination);
    };
    // Some models show the option outside the step form.
    const auto anywhere = [&] {
        work_frame.get_by_text(folder_destination, false).click(anywhere_ms);
        log.log(wizard_text::log_folder_destination_fallback);
    };
    if (!try_step(in_step_form) && !try_step(anywhere))
        throw ConsoleFailure(wizard_text::folder_destination_missing);
}

void choose_ftp_protocol(const FrameLocator &work_frame, ProgressLog &log)
{
    const QString ftp = QStringLiteral("FTP");

    const auto radio_button = [&] {
        work_frame.get_by_role(role::radio, ftp).check();
        log.log(wizard_text::log_protocol);
    };
    // Some models offer the protocol as a plain labelled element, not a radio button.
    const auto labelled_element = [&] {
        work_frame.get_by_text(ftp, true).click();
        log.log(wizard_text::log_protocol_fallback);
    };
    if (!try_step(radio_button) && !try_step(labelled_element))
        throw ConsoleFailure(wizard_text::protocol_missing);
}

// The address book is back and no wizard page or its processing state is shown: no further wizard
// step can come.
automation::ElementCondition wizard_over()
{
    return { add_user_link(),
        { ElementQuery::css(step_form), ElementQuery::role(role::button, next_button_name),
            ElementQuery::text(QStringLiteral("처리 중")) } };
}

// Clicks an element that only some models show, unless the wizard is over first; on other models
// the click fails, which is no failure of the wizard's.
void click_if_shown(const Locator &locator, ProgressLog &log, const QString &line)
{
    constexpr int optional_click_ms = 2500;

    try_step([&] {
        if (locator.click_unless(wizard_over(), optional_click_ms) == automation::ClickOutcome::Clicked)
            log.log(line);
    });
}

// Some models show one more page, some ask for a confirmation; then the address book is back.
void finish_wizard(const FrameLocator &work_frame, ProgressLog &log)
{
    constexpr int address_book_ms = 25000;

    click_if_shown(next_button(work_frame), log, wizard_text::log_next_extra);
    click_if_shown(work_frame.get_by_role(role::button, QStringLiteral("확인")), log, wizard_text::log_confirm);
    wait_addressbook_ready(work_frame, log, address_book_ms);
}

} // namespace

void add_ftp_recipient(const FrameLocator &work_frame, ProgressLog &log, const QString &entry_name,
    const QString &ftp_host, const PortValue &ftp_port, const QString &ftp_user, const QString &ftp_pw,
    const QString &ftp_pw_confirm, const std::function<void()> &details_submitted)
{
    log.log(wizard_text::log_start.arg(entry_name, ftp_host, port_display_text(ftp_port), ftp_user));
    open_wizard(work_frame, log);

    choose_folder_destination(work_frame, log);
    click_next(work_frame, log, wizard_text::log_next_type);

    fill_and_verify(input_named(work_frame, QStringLiteral("entryNameIn")), entry_name, log, wizard_text::label_name);
    click_next(work_frame, log, wizard_text::log_next_name);

    choose_ftp_protocol(work_frame, log);
    // Entered as the number it stands for: "+21" goes in as 21.
    const std::optional<QString> port = port_entry_text(ftp_port);
    if (!port)
        throw ConsoleFailure(run_text::item_bad_port.arg(port_display_text(ftp_port)));
    const auto fill = [&](const QString &input_name, const QString &value, const QString &label) {
        fill_and_verify(input_named(work_frame, input_name), value, log, label);
    };
    fill(QStringLiteral("folderPortNoIn"), *port, wizard_text::label_port);
    fill(QStringLiteral("folderServerNameIn"), ftp_host, wizard_text::label_server);
    fill(QStringLiteral("folderAuthUserNameIn"), ftp_user, wizard_text::label_account);
    fill(QStringLiteral("wk_folderPasswordIn"), ftp_pw, wizard_text::label_password);
    fill(QStringLiteral("wk_folderPasswordConfirmIn"), ftp_pw_confirm, wizard_text::label_password_confirm);
    next_button(work_frame).click();
    if (details_submitted)
        details_submitted();
    log.log(wizard_text::log_next_ftp);

    finish_wizard(work_frame, log);
}

void fill_and_verify(const Locator &locator, const QString &value, ProgressLog &log, const QString &label)
{
    constexpr int visible_ms = 10000;

    locator.wait_until_visible(visible_ms);
    locator.click();
    // Tab commits the value the way an operator leaving the field would.
    const QString current = locator.fill_and_leave(value, QStringLiteral("Tab"));

    if (current.trimmed() != value.trimmed()) {
        if (label == wizard_text::label_password || label == wizard_text::label_password_confirm)
            throw ConsoleFailure(wizard_text::secret_field_mismatch.arg(label));
        throw ConsoleFailure(wizard_text::field_mismatch.arg(label, shown_page_text(current), cut_page_text(value)));
    }
    log.log(wizard_text::log_field_ok.arg(label));
}

} // namespace tavelin
