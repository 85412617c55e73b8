#include "cli_output.h"

#include <string_view>

#include <QByteArray>

#include "platform/terminal_writer.h"

namespace tavelin {

namespace {

// The view only borrows the bytes, so the array must outlive the call.
void write(platform::StandardStream stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    platform::write_utf8(stream, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

void print_text(const QString &text)
{
    write(platform::StandardStream::Output, text);
}

void print_error(const QString &message)
{
    write(platform::StandardStream::Error, message + QLatin1Char('\n'));
}

} // namespace tavelin
