#include "cli_arguments.h"

#include "cli/cli_texts.h"

namespace tavelin {

namespace {

enum class Option {
    Printer,
    AdminId,
    Items,
    Jobs,
    Report,
    SkipRegistered,
    Check,
    Headful,
    PasswordStdin,
    FailureScreenshot,
    Help,
    Version
};

struct OptionName
{
    const char16_t *name;
    Option option;
    bool takes_value;
};

constexpr OptionName option_names[] = {
    { u"--printer", Option::Printer, true },
    { u"--admin-id", Option::AdminId, true },
    { u"--items", Option::Items, true },
    { u"--jobs", Option::Jobs, true },
    { u"--report", Option::Report, true },
    { u"--skip-registered", Option::SkipRegistered, true },
    { u"--check", Option::Check, false },
    { u"--headful", Option::Headful, false },
    { u"--password-stdin", Option::PasswordStdin, false },
    { u"--failure-screenshot", Option::FailureScreenshot, true },
    { u"--help", Option::Help, false },
    { u"-h", Option::Help, false },
    { u"--version", Option::Version, false },
};

const OptionName *find_option(QStringView name)
{
    for (const OptionName &known : option_names) {
        if (name == QStringView(known.name))
            return &known;
    }
    return nullptr;
}

// Stores one option; false with `problem` set when it was given before and may not be repeated.
bool store(CliOptions &options, const OptionName &known, const QString &value, QString &problem)
{
    auto set_once = [&](std::optional<QString> &target) {
        if (target) {
            problem = cli_text::option_repeated.arg(QStringView(known.name));
            return false;
        }
        target = value;
        return true;
    };
    switch (known.option) {
    case Option::Printer:
        options.printers.append(value);
        return true;
    case Option::AdminId:
        return set_once(options.admin_id);
    case Option::Items:
        return set_once(options.items_path);
    case Option::Jobs:
        return set_once(options.jobs);
    case Option::Report:
        return set_once(options.report_path);
    case Option::SkipRegistered:
        return set_once(options.skip_registered_path);
    case Option::Check:
        options.check = true;
        return true;
    case Option::Headful:
        options.headful = true;
        return true;
    case Option::PasswordStdin:
        options.password_stdin = true;
        return true;
    case Option::FailureScreenshot:
        return set_once(options.failure_screenshot_dir);
    case Option::Help:
        options.help = true;
        return true;
    case Option::Version:
        options.version = true;
        return true;
    }
    return false;
}

} // namespace

CliArguments parse_cli_arguments(const QStringList &arguments)
{
    CliArguments result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const qsizetype equals = argument.startsWith(u"--") ? argument.indexOf(u'=') : -1;
        const QStringView name = equals < 0 ? QStringView(argument) : QStringView(argument).first(equals);
        const OptionName *known = find_option(name);
        if (!known) {
            // The name alone: "--password=..." must not repeat its value, nor a stray argument its own.
            result.problem = argument.startsWith(u'-') ? cli_text::unknown_option.arg(name)
                                                       : cli_text::unexpected_argument.arg(QString::number(i + 1));
            return result;
        }
        QString value;
        if (known->takes_value) {
            if (equals >= 0) {
                value = argument.sliced(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                result.problem = cli_text::option_needs_value.arg(name);
                return result;
            }
        } else if (equals >= 0) {
            result.problem = cli_text::option_takes_no_value.arg(name);
            return result;
        }
        if (!store(result.options, *known, value, result.problem))
            return result;
    }
    return result;
}

} // namespace tavelin
