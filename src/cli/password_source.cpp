/*
 * Picks one source for the administrator password and turns its bytes into a QString or a message.
 * A chosen source that fails ends the search; the next one is not tried. The streams are reached
 * through the functions in PasswordSources, so the choice itself touches no terminal.
 */
#include "password_source.h"

#include <QByteArray>
#include <QStringDecoder>

#include "cli/cli_texts.h"
#include "cli/environment_value.h"

namespace tavelin {

namespace {

const char password_variable[] = "TAVELIN_ADMIN_PASSWORD";

AdminPassword problem(const QString &message)
{
    return { std::nullopt, message };
}

AdminPassword from_utf8(const QByteArray &bytes, const QString &not_utf8)
{
    // Stateless makes a sequence cut off at the end an error, instead of keeping it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString is what runs the decoder, so hasError() means something only
    // after this line.
    const QString password = decoder(bytes);
    if (decoder.hasError())
        return problem(not_utf8);
    return { password, {} };
}

AdminPassword from_prompt(const PasswordSources &sources)
{
    const std::optional<std::string> typed = sources.prompt();
    if (!typed)
        return problem(cli_text::prompt_nothing);
    return { QString::fromStdString(*typed), {} };
}

AdminPassword from_stdin(const PasswordSources &sources)
{
    const StdinLine line = sources.read_stdin_line();
    switch (line.kind) {
    case StdinLine::Kind::Nothing:
        return problem(cli_text::stdin_no_line);
    case StdinLine::Kind::TooLong:
        return problem(cli_text::stdin_too_long);
    case StdinLine::Kind::ReadError:
        return problem(cli_text::stdin_unreadable);
    case StdinLine::Kind::Line:
        break;
    }
    return from_utf8(QByteArray::fromStdString(line.text), cli_text::stdin_not_utf8);
}

} // namespace

AdminPassword choose_admin_password(const PasswordSources &sources)
{
    if (sources.password_stdin)
        return sources.stdin_is_terminal ? from_prompt(sources) : from_stdin(sources);
    // Tests whether the variable is set, not its content: an empty value gives an empty password
    // and no prompt.
    if (sources.variable)
        return from_utf8(*sources.variable, cli_text::variable_not_utf8);
    if (sources.stdin_is_terminal)
        return from_prompt(sources);
    return problem(cli_text::no_password);
}

std::optional<QByteArray> take_password_variable()
{
    return take_environment_value(password_variable);
}

} // namespace tavelin
