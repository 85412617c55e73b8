#include "password_source.h"

#include <QByteArray>
#include <QStringDecoder>

#include "cli/cli_texts.h"

namespace tavelin {

namespace text = cli_text;

namespace {

const char password_variable[] = "TAVELIN_ADMIN_PASSWORD";

AdminPassword problem(const QString &message)
{
    return { std::nullopt, message };
}

AdminPassword from_prompt(const PasswordSources &sources)
{
    const std::optional<std::string> typed = sources.prompt();
    if (!typed)
        return problem(text::prompt_nothing);
    return { QString::fromStdString(*typed), {} };
}

AdminPassword from_stdin(const PasswordSources &sources)
{
    const StdinLine line = sources.read_stdin_line();
    switch (line.kind) {
    case StdinLine::Kind::Nothing:
        return problem(text::stdin_no_line);
    case StdinLine::Kind::TooLong:
        return problem(text::stdin_too_long);
    case StdinLine::Kind::ReadError:
        return problem(text::stdin_unreadable);
    case StdinLine::Kind::Line:
        break;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString password = decoder(QByteArray::fromStdString(line.text));
    if (decoder.hasError())
        return problem(text::stdin_not_utf8);
    return { password, {} };
}

} // namespace

AdminPassword choose_admin_password(const PasswordSources &sources)
{
    if (sources.password_stdin)
        return sources.stdin_is_terminal ? from_prompt(sources) : from_stdin(sources);
    if (sources.variable)
        return { *sources.variable, {} };
    if (sources.stdin_is_terminal)
        return from_prompt(sources);
    return problem(text::no_password);
}

std::optional<QString> take_password_variable()
{
    if (!qEnvironmentVariableIsSet(password_variable))
        return std::nullopt;
    const QString value = qEnvironmentVariable(password_variable);
    qunsetenv(password_variable);
    return value;
}

} // namespace tavelin
