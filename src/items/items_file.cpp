/*
 * Loads a whole items file into memory, or gives back a Korean message in place of the bytes. The
 * path is first looked up through std::filesystem, and only a regular file goes on to be opened
 * and read with QFile. Every failure returns at once with empty bytes, so an empty problem is what
 * tells success, even for a file of no bytes.
 */
#include "items/items_file.h"

#include <filesystem>
#include <system_error>

#include <QFile>
#include <QFileInfo>

namespace tavelin {

namespace {

namespace file_text {
const QString items_unreadable = QStringLiteral("CSV 파일을 열 수 없습니다: %1 (%2)"); // path, reason
const QString reason_missing = QStringLiteral("파일이 없습니다");
const QString reason_denied = QStringLiteral("읽기 권한이 없습니다");
const QString reason_not_regular = QStringLiteral("일반 파일이 아닙니다");
const QString items_too_large = QStringLiteral("CSV 파일이 너무 큽니다: %1 (10 MB까지 읽습니다)");
} // namespace file_text

ItemsFile unreadable(const QString &path, const QString &reason)
{
    return { {}, file_text::items_unreadable.arg(path, reason) };
}

QString reason_of(const std::error_code &error)
{
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return file_text::reason_missing;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return file_text::reason_denied;
    return QString::fromLocal8Bit(error.message());
}

} // namespace

ItemsFile read_items_file(const QString &path)
{
    std::error_code error;
    const std::filesystem::path native(path.toStdU16String());
    const std::filesystem::file_status status = std::filesystem::status(native, error);
    // Tested before the error code, because a missing path may set both.
    if (status.type() == std::filesystem::file_type::not_found)
        return unreadable(path, file_text::reason_missing);
    if (error)
        return unreadable(path, reason_of(error));
    if (!std::filesystem::is_regular_file(status))
        return unreadable(path, file_text::reason_not_regular);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(path, QFileInfo(path).isReadable() ? file.errorString() : file_text::reason_denied);
    // Read one byte past the limit: the file may have grown since it was looked at.
    QByteArray bytes = file.read(items_file_limit + 1);
    // A file of exactly 10485760 bytes passes; one byte more makes the read return 10485761 and is
    // refused.
    if (bytes.size() > items_file_limit)
        return { {}, file_text::items_too_large.arg(path) };
    // read() returns a plain byte array even when it fails, so only error() tells a failed read
    // from an empty file.
    if (file.error() != QFileDevice::NoError)
        return unreadable(path, file.errorString());
    return { std::move(bytes), {} };
}

} // namespace tavelin
