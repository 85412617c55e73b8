/*
 * Turns the simulator's command line into one SimOptions value, or into a message that says why
 * there is none. The options are declared to a QCommandLineParser, the raw arguments are parsed,
 * and then each value is converted and range-checked in turn, so the first problem found is the
 * one reported. Small helpers turn text into numbers or enum values and return an empty optional
 * for anything they don't accept, which the caller turns into a failure result. Nothing here
 * prints or exits; the caller acts on the returned result.
 */
#include "console-sim/sim_options.h"

#include <algorithm>
#include <limits>

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace tavelin::sim {

namespace {

// Both bounds are inclusive. toInt returns 0 when it fails, so the ok flag is what tells "abc"
// from a real "0"; text too large for an int also clears it. With bounds 0 and 65535, "65535"
// gives 65535, while "65536" and "-1" give no value.
std::optional<int> parse_int(const QString &text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// Matching is exact and case-sensitive: "alert" is accepted, "Alert" is not. Unknown text gives no
// value instead of falling back to None, so a typing error is reported and doesn't silently switch
// the dialog off.
std::optional<LoadDialog> parse_dialog(const QString &text)
{
    if (text == u"alert")
        return LoadDialog::Alert;
    if (text == u"confirm")
        return LoadDialog::Confirm;
    if (text == u"none")
        return LoadDialog::None;
    return std::nullopt;
}

// The accepted words are repeated in the option's help text and in the error message below; a new
// FailedSignIn value needs all three changed together.
std::optional<FailedSignIn> parse_failed_sign_in(const QString &text)
{
    if (text == u"form")
        return FailedSignIn::Form;
    if (text == u"alert")
        return FailedSignIn::Alert;
    if (text == u"frameset")
        return FailedSignIn::Frameset;
    return std::nullopt;
}

// An empty options member together with help_requested false is what marks an error; a help
// request also has no options but sets the flag.
SimOptionsResult failure(const QString &message)
{
    return SimOptionsResult { std::nullopt, message, false };
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The parser also uses it to check --empty-on-blur, so renaming a field here changes
// which command lines are accepted.
const std::vector<std::string> &wizard_field_names()
{
    static const std::vector<std::string> names { "entryNameIn", "folderPortNoIn", "folderServerNameIn",
        "folderAuthUserNameIn", "wk_folderPasswordIn", "wk_folderPasswordConfirmIn" };
    return names;
}

SimOptionsResult parse_sim_options(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Printer web-console simulator for Tavelin; serves on 127.0.0.1 only."));
    // Declared by hand and not through addHelpOption, so that help is an ordinary option which the
    // code below tests and returns as text.
    const QCommandLineOption help_option(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help."));
    parser.addOption(help_option);

    // The default is text and goes through the same conversion as a typed value. It therefore
    // overwrites the initial value in SimOptions, and a new default has to be set here to take
    // effect; the same holds for the other options declared with a default.
    const QCommandLineOption port(QStringLiteral("port"),
        QStringLiteral("TCP port on 127.0.0.1; 0 picks a free one. The port is printed as the first line."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption admin_id(QStringLiteral("admin-id"), QStringLiteral("Administrator ID (admin)."),
        QStringLiteral("ID"), QStringLiteral("admin"));
    const QCommandLineOption admin_password(QStringLiteral("admin-password"),
        QStringLiteral("Administrator password (empty)."), QStringLiteral("PW"), QString());
    const QCommandLineOption no_done_status(
        QStringLiteral("no-done-status"), QStringLiteral("The address book never shows \"완료됨\"."));
    const QCommandLineOption type_outside_step(
        QStringLiteral("type-outside-step"), QStringLiteral("The option \"폴더 수신처\" lies outside #form_STEP."));
    const QCommandLineOption no_ftp_radio(QStringLiteral("no-ftp-radio"),
        QStringLiteral("No radio button named FTP; a plain element with the text FTP selects it."));
    const QCommandLineOption extra_step(
        QStringLiteral("extra-step"), QStringLiteral("One more wizard step after the FTP step."));
    const QCommandLineOption confirm_button(
        QStringLiteral("confirm-button"), QStringLiteral("A final confirmation page with the button \"확인\"."));
    const QCommandLineOption no_refresh_link(
        QStringLiteral("no-refresh-link"), QStringLiteral("The address book has no link \"새로 고침\"."));
    const QCommandLineOption no_done_after_refresh(QStringLiteral("no-done-after-refresh"),
        QStringLiteral("After a refresh (and after the wizard) no text contains \"완료\"."));
    const QCommandLineOption trim_fields(QStringLiteral("trim-fields"),
        QStringLiteral("The wizard trims its six fields when they lose focus, and on submit."));
    const QCommandLineOption empty_on_blur(QStringLiteral("empty-on-blur"),
        QStringLiteral("The wizard empties the field of this name when it loses focus (repeatable)."),
        QStringLiteral("FIELD"));
    const QCommandLineOption work_dialog(QStringLiteral("dialog-work"),
        QStringLiteral("Every work-frame page opens this dialog on load: alert, confirm or none."),
        QStringLiteral("KIND"), QStringLiteral("none"));
    const QCommandLineOption top_dialog(QStringLiteral("dialog-top"),
        QStringLiteral("Every top-level page opens this dialog on load: alert, confirm or none."),
        QStringLiteral("KIND"), QStringLiteral("none"));
    const QCommandLineOption delay(QStringLiteral("delay-ms"),
        QStringLiteral("Delay before every console response, in milliseconds."), QStringLiteral("MS"),
        QStringLiteral("0"));
    const QCommandLineOption step_delay(QStringLiteral("step-delay-ms"),
        QStringLiteral("Delay before a page's controls appear, in milliseconds (200)."), QStringLiteral("MS"),
        QStringLiteral("200"));
    // No default is given, so that leaving the option out can be told apart from setting it to 0.
    const QCommandLineOption address_book_delay(QStringLiteral("address-book-delay-ms"),
        QStringLiteral("Delay before the address book's list appears, in milliseconds (the step delay)."),
        QStringLiteral("MS"));
    const QCommandLineOption stall(QStringLiteral("stall-after-registration"),
        QStringLiteral("Once an entry is registered, a refreshed address book never becomes ready."));
    const QCommandLineOption fail_at_item(QStringLiteral("fail-at-item"),
        QStringLiteral("The K-th wizard run rejects its name with a dialog and stays on its step."),
        QStringLiteral("K"), QStringLiteral("0"));
    const QCommandLineOption address_book_full(QStringLiteral("address-book-full"),
        QStringLiteral("The wizard's last step reports a full address book in an alert, stores nothing and goes "
                       "back to the address book."));
    const QCommandLineOption demo_signed_in(QStringLiteral("demo-signed-in"),
        QStringLiteral("Requests without a session use one shared signed-in session (demos, screenshots)."));
    const QCommandLineOption failed_sign_in(QStringLiteral("failed-sign-in"),
        QStringLiteral("What a wrong ID or password leads to: form (the form again), alert (the form again with an "
                       "alert) or frameset (the frameset, still signed out)."),
        QStringLiteral("KIND"), QStringLiteral("form"));
    const QCommandLineOption bare_header(QStringLiteral("bare-header"),
        QStringLiteral(
            "An older model's frameset: a 76-pixel header of bare floated markup, sign-in link #loginLink."));
    const QCommandLineOption print_address_book(QStringLiteral("print-address-book"),
        QStringLiteral("Print the address book of a running simulator at 127.0.0.1:PORT and exit."),
        QStringLiteral("HOST:PORT"));

    // An option must be in this list to be recognised: one that is only declared above would be
    // rejected as unknown when typed.
    parser.addOptions({ port, admin_id, admin_password, no_done_status, type_outside_step, no_ftp_radio, extra_step,
        confirm_button, no_refresh_link, no_done_after_refresh, trim_fields, empty_on_blur, work_dialog, top_dialog,
        delay, step_delay, address_book_delay, stall, fail_at_item, address_book_full, demo_signed_in, failed_sign_in,
        bare_header, print_address_book });

    // parse() only reports errors, whereas process() would print them and end the program itself.
    if (!parser.parse(arguments))
        return failure(parser.errorText());
    // Help comes before the value checks, so "--help --port abc" still shows the help text. An
    // unknown option next to --help has already failed above.
    if (parser.isSet(help_option))
        return SimOptionsResult { std::nullopt, parser.helpText(), true };
    if (!parser.positionalArguments().isEmpty())
        return failure(QStringLiteral("unexpected argument: ") + parser.positionalArguments().first());

    SimOptions options;
    // Writes the target only when the text is a number within range, and returns whether it was.
    // If the option was given more than once, value() yields the last one: "--port 80 --port 8080"
    // sets 8080.
    const auto int_value = [&](const QCommandLineOption &option, int minimum, int maximum, int &target) {
        const auto value = parse_int(parser.value(option), minimum, maximum);
        if (value)
            target = *value;
        return value.has_value();
    };
    if (!int_value(port, 0, 65535, options.port))
        return failure(QStringLiteral("--port needs a number from 0 to 65535"));
    // The upper limit of 600000 ms is ten minutes.
    if (!int_value(delay, 0, 600000, options.delay_ms))
        return failure(QStringLiteral("--delay-ms needs a number from 0 to 600000"));
    if (!int_value(step_delay, 0, 600000, options.step_delay_ms))
        return failure(QStringLiteral("--step-delay-ms needs a number from 0 to 600000"));
    // Without the isSet test, the absent option's empty text would fail the conversion and every
    // run without it would be refused. Skipping the conversion keeps the -1 that stands for the
    // step delay, while an explicit 0 is stored as 0.
    if (parser.isSet(address_book_delay) && !int_value(address_book_delay, 0, 600000, options.address_book_delay_ms))
        return failure(QStringLiteral("--address-book-delay-ms needs a number from 0 to 600000"));
    // The minimum is 0 because the default "0" passes through this check too.
    if (!int_value(fail_at_item, 0, std::numeric_limits<int>::max(), options.fail_at_item))
        return failure(QStringLiteral("--fail-at-item needs a positive number"));

    // Both values are converted before either is tested, since they share one error message. An
    // option left out arrives as "none" and passes.
    const auto work = parse_dialog(parser.value(work_dialog));
    const auto top = parse_dialog(parser.value(top_dialog));
    if (!work || !top)
        return failure(QStringLiteral("--dialog-work and --dialog-top take alert, confirm or none"));
    options.work_dialog = *work;
    options.top_dialog = *top;

    const auto failed = parse_failed_sign_in(parser.value(failed_sign_in));
    if (!failed)
        return failure(QStringLiteral("--failed-sign-in takes form, alert or frameset"));
    options.failed_sign_in = *failed;

    // values() returns every occurrence, in command-line order, and nothing when the option is
    // absent, which leaves the vector empty. A name given twice is stored twice.
    for (const QString &field : parser.values(empty_on_blur)) {
        const std::string name = field.toStdString();
        const auto &known = wizard_field_names();
        // The name must match a wizard field exactly, including case: "folderPortNoIn" passes,
        // "folderportnoin" ends the parse with an error.
        if (std::find(known.begin(), known.end(), name) == known.end())
            return failure(QStringLiteral("--empty-on-blur names one of the wizard's fields, not ") + field);
        options.empty_on_blur.push_back(name);
    }

    // toStdString encodes as UTF-8, so a non-ASCII ID takes more bytes than it has characters.
    options.admin_id = parser.value(admin_id).toStdString();
    options.admin_password = parser.value(admin_password).toStdString();
    // These switches carry no value; being present is what turns them on.
    options.no_done_status = parser.isSet(no_done_status);
    options.type_outside_step = parser.isSet(type_outside_step);
    options.no_ftp_radio = parser.isSet(no_ftp_radio);
    options.extra_step = parser.isSet(extra_step);
    options.confirm_button = parser.isSet(confirm_button);
    options.no_refresh_link = parser.isSet(no_refresh_link);
    options.no_done_after_refresh = parser.isSet(no_done_after_refresh);
    options.trim_fields = parser.isSet(trim_fields);
    options.stall_after_registration = parser.isSet(stall);
    options.address_book_full = parser.isSet(address_book_full);
    options.demo_signed_in = parser.isSet(demo_signed_in);
    options.bare_header = parser.isSet(bare_header);
    // Kept as the text that was typed, not split into host and port here; it stays empty when the
    // option is absent.
    options.print_address_book = parser.value(print_address_book).toStdString();
    return SimOptionsResult { options, QString(), false };
}

} // namespace tavelin::sim
