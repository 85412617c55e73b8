#include "items/items_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include <QFile>

namespace tavelin {

namespace {

namespace file_text {
const QString items_unreadable = QStringLiteral("CSV 파일을 열 수 없습니다 (%1)"); // reason
const QString items_read_failed = QStringLiteral("CSV 파일을 읽다가 멈췄습니다 (%1)"); // reason
const QString items_too_large = QStringLiteral("CSV 파일이 너무 큽니다 (10 MB까지 읽습니다)");
const QString reason_missing = QStringLiteral("파일이 없습니다");
const QString reason_denied = QStringLiteral("읽기 권한이 없습니다");
const QString reason_not_regular = QStringLiteral("일반 파일이 아닙니다");
const QString reason_in_use = QStringLiteral("다른 프로그램이 파일을 잠그고 있습니다. Excel에서 열려 있으면 닫으세요");
const QString reason_name_too_long = QStringLiteral("경로가 너무 깁니다");
const QString reason_link_loop = QStringLiteral("링크가 너무 여러 번 이어집니다");
const QString reason_io = QStringLiteral("디스크나 네트워크 드라이브에서 읽기 오류가 났습니다");
const QString reason_too_many_open = QStringLiteral("열린 파일이 너무 많습니다");
const QString reason_no_memory = QStringLiteral("메모리가 부족합니다");
const QString reason_other = QStringLiteral("시스템 오류 %1"); // the system's error number
} // namespace file_text

ItemsFile refused(const QString &what)
{
    return { {}, { 0, what } };
}

// The operating system's reason in Korean: its own texts follow the system's language, which on a
// Korean PC may still be English for a program's terminal.
QString reason_of(const std::error_code &error)
{
#ifdef _WIN32
    // ERROR_SHARING_VIOLATION and ERROR_LOCK_VIOLATION: another program holds the file open.
    if (error.category() == std::system_category() && (error.value() == 32 || error.value() == 33))
        return file_text::reason_in_use;
#endif
    const std::error_condition condition = error.default_error_condition();
    const auto is = [&condition](std::errc code) { return condition == std::make_error_condition(code); };
    if (is(std::errc::no_such_file_or_directory) || is(std::errc::not_a_directory) || is(std::errc::no_such_device))
        return file_text::reason_missing;
    if (is(std::errc::permission_denied) || is(std::errc::operation_not_permitted))
        return file_text::reason_denied;
    if (is(std::errc::device_or_resource_busy) || is(std::errc::text_file_busy))
        return file_text::reason_in_use;
    if (is(std::errc::filename_too_long))
        return file_text::reason_name_too_long;
    if (is(std::errc::too_many_symbolic_link_levels))
        return file_text::reason_link_loop;
    if (is(std::errc::io_error))
        return file_text::reason_io;
    if (is(std::errc::too_many_files_open) || is(std::errc::too_many_files_open_in_system))
        return file_text::reason_too_many_open;
    if (is(std::errc::not_enough_memory))
        return file_text::reason_no_memory;
    if (is(std::errc::is_a_directory))
        return file_text::reason_not_regular;
    return file_text::reason_other.arg(error.value());
}

std::error_code last_error()
{
#ifdef _WIN32
    // errno folds a file that another program holds open into "permission denied"; the system's own
    // error tells the two apart.
    if (_doserrno == 32 || _doserrno == 33)
        return { int(_doserrno), std::system_category() };
#endif
    return { errno, std::generic_category() };
}

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// Opened with the C library, whose errno says why an open or a read failed on every system.
OpenFile open_for_reading(const QString &path)
{
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
    return OpenFile(_wfopen(reinterpret_cast<const wchar_t *>(path.utf16()), L"rb"));
#else
    return OpenFile(std::fopen(QFile::encodeName(path).constData(), "rb"));
#endif
}

} // namespace

ItemsFile read_items_file(const QString &path)
{
    std::error_code error;
    const std::filesystem::path native(path.toStdU16String());
    const std::filesystem::file_status status = std::filesystem::status(native, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return refused(file_text::items_unreadable.arg(file_text::reason_missing));
    if (error)
        return refused(file_text::items_unreadable.arg(reason_of(error)));
    if (!std::filesystem::is_regular_file(status))
        return refused(file_text::items_unreadable.arg(file_text::reason_not_regular));

    const OpenFile file = open_for_reading(path);
    if (!file)
        return refused(file_text::items_unreadable.arg(reason_of(last_error())));
    // Read up to one byte past the limit: the file may have grown since it was looked at.
    QByteArray bytes;
    char chunk[64 * 1024];
    while (bytes.size() <= items_file_limit) {
        const std::size_t read = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.append(chunk, qsizetype(read));
        if (read < sizeof chunk)
            break;
    }
    if (std::ferror(file.get()))
        return refused(file_text::items_read_failed.arg(reason_of(last_error())));
    if (bytes.size() > items_file_limit)
        return refused(file_text::items_too_large);
    return { std::move(bytes), {} };
}

} // namespace tavelin
