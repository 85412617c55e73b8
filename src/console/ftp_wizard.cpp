#include "ftp_wizard.h"

#include "console/console_alerts.h"
#include "console/console_failure.h"
#include "console/console_navigation.h"
#include "console/console_texts.h"
#include "console/element_roles.h"
#include "console/page_text.h"
#include "console/run_command_texts.h"
#include "console/try_step.h"
#include "console/wizard_texts.h"
#include "items/port_text.h"

namespace tavelin {

using automation::ElementQuery;
using automation::ElementReference;
using automation::FrameReference;

namespace {

// Every page of the wizard is this form, with a button that goes on to the next page.
const QString step_form = QStringLiteral("#form_STEP");
const QString next_button_name = QStringLiteral("다음으로 이동");

ElementReference next_button(const FrameReference &work_frame)
{
    return work_frame.role(role::button, next_button_name);
}

// The alerts of the wizard page in hand: those since the click that led to it.
class PageAlerts final
{
public:
    explicit PageAlerts(const automation::Page &page)
        : m_page(page)
        , m_mark(dialog_mark(page))
    { }

    // Taken before a click that may lead to another page, and adopted once it did.
    DialogMark before_click() const { return dialog_mark(m_page); }
    void page_shown_since(DialogMark mark) { m_mark = mark; }

    std::optional<QString> first() const { return first_alert(m_page, m_mark); }
    std::optional<QString> first_of_left_page() const { return first_alert_of_left_page(m_page, m_mark); }

private:
    const automation::Page &m_page;
    DialogMark m_mark;
};

void click_next(const FrameReference &work_frame, ProgressLog &log, const QString &line, PageAlerts &alerts)
{
    const DialogMark before = alerts.before_click();
    next_button(work_frame).click();
    alerts.page_shown_since(before);
    log.log(line);
}

// The wizard's fields are named inputs; where a page repeats a name, the first is the one.
ElementReference input_named(const FrameReference &work_frame, const QString &name)
{
    return work_frame.css(QStringLiteral("input[name=\"%1\"]").arg(name)).first();
}

void open_wizard(const FrameReference &work_frame, ProgressLog &log, PageAlerts &alerts)
{
    const DialogMark before = alerts.before_click();
    work_frame.query(add_user_link()).click();
    alerts.page_shown_since(before);
    log.log(wizard_text::log_add_user);
}

void choose_folder_destination(const FrameReference &work_frame, ProgressLog &log)
{
    const QString folder_destination = QStringLiteral("폴더 수신처");
    constexpr int in_step_form_ms = 6000;
    constexpr int anywhere_ms = 3000;

    const auto in_step_form = [&] {
        work_frame.css(step_form).text(folder_destination).click(in_step_form_ms);
        log.log(wizard_text::log_folder_destination);
    };
    // Some models show the option outside the step form.
    const auto anywhere = [&] {
        work_frame.text(folder_destination, false).click(anywhere_ms);
        log.log(wizard_text::log_folder_destination_fallback);
    };
    if (!try_step(in_step_form) && !try_step(anywhere))
        throw ConsoleFailure(wizard_text::folder_destination_missing);
}

void choose_ftp_protocol(const FrameReference &work_frame, ProgressLog &log)
{
    const QString ftp = QStringLiteral("FTP");

    const auto radio_button = [&] {
        work_frame.role(role::radio, ftp).check();
        log.log(wizard_text::log_protocol);
    };
    // Some models offer the protocol as a plain labelled element, not a radio button.
    const auto labelled_element = [&] {
        work_frame.text(ftp, true).click();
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
void click_if_shown(const ElementReference &element, ProgressLog &log, const QString &line, PageAlerts &alerts)
{
    constexpr int optional_click_ms = 2500;

    try_step([&] {
        const DialogMark before = alerts.before_click();
        if (element.click_unless(wizard_over(), optional_click_ms) == automation::ClickOutcome::Clicked) {
            alerts.page_shown_since(before);
            log.log(line);
        }
    });
}

// Some models show one more page, some ask for a confirmation; then the address book is back.
void finish_wizard(const FrameReference &work_frame, ProgressLog &log, PageAlerts &alerts)
{
    constexpr int address_book_ms = 25000;

    click_if_shown(next_button(work_frame), log, wizard_text::log_next_extra, alerts);
    click_if_shown(work_frame.role(role::button, QStringLiteral("확인")), log, wizard_text::log_confirm, alerts);
    wait_addressbook_ready(work_frame, log, address_book_ms);
}

void walk_wizard(const FrameReference &work_frame, ProgressLog &log, const RegistrationItem &item,
    const WizardEvents &events, PageAlerts &alerts)
{
    open_wizard(work_frame, log, alerts);

    choose_folder_destination(work_frame, log);
    click_next(work_frame, log, wizard_text::log_next_type, alerts);

    fill_and_verify(input_named(work_frame, QStringLiteral("entryNameIn")), item.name, log, wizard_text::label_name);
    click_next(work_frame, log, wizard_text::log_next_name, alerts);

    choose_ftp_protocol(work_frame, log);
    // Entered as the number it stands for: "+21" goes in as 21.
    const std::optional<QString> port = port_field_text(item.port);
    if (!port)
        throw ConsoleFailure(run_text::item_bad_port.arg(port_display_text(item.port)));
    const auto fill = [&](const QString &input_name, const QString &value, const QString &label) {
        fill_and_verify(input_named(work_frame, input_name), value, log, label);
    };
    fill(QStringLiteral("folderPortNoIn"), *port, wizard_text::label_port);
    fill(QStringLiteral("folderServerNameIn"), item.host, wizard_text::label_server);
    fill(QStringLiteral("folderAuthUserNameIn"), item.user, wizard_text::label_account);
    fill(QStringLiteral("wk_folderPasswordIn"), item.pw, wizard_text::label_password);
    fill(QStringLiteral("wk_folderPasswordConfirmIn"), item.pw_confirm, wizard_text::label_password_confirm);
    const DialogMark before = alerts.before_click();
    next_button(work_frame).click();
    alerts.page_shown_since(before);
    if (events.details_submitted)
        events.details_submitted();
    log.log(wizard_text::log_next_ftp);

    finish_wizard(work_frame, log, alerts);
}

void name_likely_cause(const PageAlerts &alerts, const WizardEvents &events)
{
    if (!events.failed_after_alert)
        return;
    if (const std::optional<QString> alert = alerts.first())
        events.failed_after_alert(*alert);
}

} // namespace

void add_ftp_recipient(
    const FrameReference &work_frame, ProgressLog &log, const RegistrationItem &item, const WizardEvents &events)
{
    log.log(wizard_text::log_start.arg(item.name, item.host, port_display_text(item.port), item.user));
    PageAlerts alerts(work_frame.page());
    // A step that waits in vain after the console said why is best explained by what it said.
    try {
        walk_wizard(work_frame, log, item, events, alerts);
    } catch (const automation::AutomationTimeout &) {
        name_likely_cause(alerts, events);
        throw;
    } catch (const ConsoleFailure &) {
        name_likely_cause(alerts, events);
        throw;
    }
    // The address book is back, yet the page the last click led to reported an error first.
    if (const std::optional<QString> refused = alerts.first_of_left_page())
        throw ConsoleFailure(console_text::console_reported.arg(*refused));
}

void fill_and_verify(const ElementReference &locator, const QString &value, ProgressLog &log, const QString &label)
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
