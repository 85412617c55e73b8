#include "platform/terminal_writer.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using tavelin::platform::StandardStream;
using tavelin::platform::write_utf8;

const std::string korean_line = "[12:00:00] ✅ 등록 완료: 스캔-총무팀\n";

// Standard output pointed at a file for the life of the object, at both the C library's
// descriptor and the system's handle, as a redirection by the shell does.
class RedirectedStdout final
{
public:
    explicit RedirectedStdout(const std::wstring &path)
    {
        std::fflush(stdout);
        saved_fd_ = _dup(_fileno(stdout));
        saved_handle_ = GetStdHandle(STD_OUTPUT_HANDLE);
        const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
        _dup2(fd, _fileno(stdout));
        _close(fd);
        SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
    }
    ~RedirectedStdout()
    {
        std::fflush(stdout);
        _dup2(saved_fd_, _fileno(stdout));
        _close(saved_fd_);
        SetStdHandle(STD_OUTPUT_HANDLE, saved_handle_);
    }
    RedirectedStdout(const RedirectedStdout &) = delete;
    RedirectedStdout &operator=(const RedirectedStdout &) = delete;

private:
    int saved_fd_ = -1;
    HANDLE saved_handle_ = nullptr;
};

std::string file_bytes(const std::wstring &path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TerminalWriter, AFileGetsTheUtf8Bytes)
{
    tavelin::wintest::TempDir dir;
    const std::wstring path = dir.path() + L"\\out.txt";
    bool written = false;
    {
        RedirectedStdout redirected(path);
        written = write_utf8(StandardStream::Output, korean_line);
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(file_bytes(path), korean_line);
}

// What a person sees: the characters in the terminal's screen buffer, read back as UTF-16, with the
// terminal set to the Korean code page in which UTF-8 bytes would show as other letters.
TEST(TerminalWriter, ATerminalGetsTheWideCharacters)
{
    if (GetConsoleOutputCP() == 0) {
        FreeConsole();
        AllocConsole();
    }
    const HANDLE terminal = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info {};
    if (terminal == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(terminal, &info))
        GTEST_SKIP() << "no terminal here";
    SetConsoleOutputCP(949);
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, terminal);
    const COORD start { 0, info.dwCursorPosition.Y };
    const bool written = write_utf8(StandardStream::Output, "\n" + korean_line);
    SetStdHandle(STD_OUTPUT_HANDLE, saved);

    const std::wstring expected = L"[12:00:00] ✅ 등록 완료: 스캔-총무팀";
    std::wstring screen(expected.size(), L'\0');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(terminal, screen.data(), static_cast<DWORD>(screen.size()),
        COORD { 0, static_cast<SHORT>(start.Y + 1) }, &read);
    CloseHandle(terminal);
    EXPECT_TRUE(written);
    EXPECT_EQ(tavelin::wintest::narrow(screen.substr(0, read)), tavelin::wintest::narrow(expected));
}

} // namespace
