/*
 * Reads the items file whole into memory, or says why it could not. The path is looked at first
 * and then opened, each failing step returning at once, so a result holds either the bytes or a
 * message.
 */
#include "items_file.h"

#include <filesystem>
#include <system_error>

#include <QFile>
#include <QFileInfo>

#include "cli/cli_texts.h"

namespace tavelin {

namespace text = cli_text;

namespace {

ItemsFile unreadable(const QString &path, const QString &reason)
{
    return { {}, text::items_unreadable.arg(path, reason) };
}

QString reason_of(const std::error_code &error)
{
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return text::reason_missing;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return text::reason_denied;
    return QString::fromLocal8Bit(error.message());
}

} // namespace

ItemsFile read_items_file(const QString &path)
{
    std::error_code error;
    const std::filesystem::path native(path.toStdU16String());
    const std::filesystem::file_status status = std::filesystem::status(native, error);
    // Tested before `error`, so a missing file gets this reason whether or not the library reports
    // an error with it.
    if (status.type() == std::filesystem::file_type::not_found)
        return unreadable(path, text::reason_missing);
    if (error)
        return unreadable(path, reason_of(error));
    // Refused before opening, because opening a named pipe could block.
    if (!std::filesystem::is_regular_file(status))
        return unreadable(path, text::reason_not_regular);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(path, QFileInfo(path).isReadable() ? file.errorString() : text::reason_denied);
    // Read one byte past the limit: the file may have grown since it was looked at.
    QByteArray bytes = file.read(items_file_limit + 1);
    // A file of exactly the limit passes; the one extra byte read proves that there is more.
    if (bytes.size() > items_file_limit)
        return { {}, text::items_too_large.arg(path) };
    if (file.error() != QFileDevice::NoError)
        return unreadable(path, file.errorString());
    return { std::move(bytes), {} };
}

} // namespace tavelin
