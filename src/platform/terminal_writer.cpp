/*
 * Sends UTF-8 text to a standard stream by one of two routes. On Windows a handle that answers
 * GetConsoleMode is a terminal and gets UTF-16; everything else goes through the C library as
 * bytes. Both routes report a short write as false.
 */
#include "platform/terminal_writer.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tavelin::platform {

namespace {

bool write_bytes(std::FILE *file, std::string_view text)
{
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The flush comes first in the test so that it runs even after a short write; it also brings
    // out errors that buffering hid from fwrite.
    return std::fflush(file) == 0 && written;
}

#ifdef _WIN32

bool write_to_terminal(HANDLE terminal, std::string_view text)
{
    // MultiByteToWideChar fails on a length of 0, which would make empty text look like an error.
    if (text.empty())
        return true;
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0)
        return false;
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    const wchar_t *next = wide.data();
    DWORD left = static_cast<DWORD>(wide.size());
    while (left > 0) {
        DWORD written = 0;
        // A call may take only part of the text; stopping at 0 written keeps the loop from running
        // forever.
        if (!WriteConsoleW(terminal, next, left, &written, nullptr) || written == 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

#endif

} // namespace

bool write_utf8(StandardStream stream, std::string_view text)
{
    std::FILE *file = stream == StandardStream::Output ? stdout : stderr;
#ifdef _WIN32
    const HANDLE handle = GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        // Whatever the C library still holds goes first, so that the order stays.
        std::fflush(file);
        return write_to_terminal(handle, text);
    }
#endif
    return write_bytes(file, text);
}

bool write_stdout_line(std::string_view line)
{
    std::string text(line);
    text += '\n';
    return write_utf8(StandardStream::Output, text);
}

} // namespace tavelin::platform
