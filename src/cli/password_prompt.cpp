#include "password_prompt.h"

#include <cstdio>
#include <iostream>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <csignal>

#include <termios.h>
#include <unistd.h>
#endif

#include "platform/terminal_writer.h"

namespace tavelin {

#if defined(_WIN32)

bool stdin_is_terminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

std::optional<std::string> read_secret_line(const std::string &prompt)
{
    platform::write_utf8(platform::StandardStream::Error, prompt);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // Only a console has a mode, so redirected input ends here.
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode))
        return std::nullopt;
    SetConsoleMode(input, (mode | ENABLE_LINE_INPUT) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));

    // Read as UTF-16 so that the terminal's code page does not matter.
    std::wstring line;
    wchar_t buffer[256];
    bool ok = true;
    for (;;) {
        DWORD read = 0;
        // Characters already received still count as a line when a later read fails.
        if (!ReadConsoleW(input, buffer, 256, &read, nullptr) || read == 0) {
            ok = !line.empty();
            break;
        }
        line.append(buffer, read);
        // A read returns at most 256 units, so a longer line arrives in pieces and is converted
        // only when joined.
        if (line.find(L'\n') != std::wstring::npos || line.find(L'\r') != std::wstring::npos)
            break;
    }
    SetConsoleMode(input, mode);
    platform::write_utf8(platform::StandardStream::Error, "\n");
    if (!ok)
        return std::nullopt;
    const std::size_t end = line.find_first_of(L"\r\n");
    if (end != std::wstring::npos)
        line.resize(end);

    std::string utf8;
    if (!line.empty()) {
        // The first call only measures and the second converts: "é" is one unit here but two bytes
        // in UTF-8. An empty line skips both, as the function fails for a length of 0.
        const int size
            = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(
            CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data(), size, nullptr, nullptr);
        SecureZeroMemory(line.data(), line.size() * sizeof(wchar_t));
    }
    return utf8;
}

#else

bool stdin_is_terminal()
{
    return isatty(STDIN_FILENO) == 1;
}

namespace {

// A signal handler takes no argument but the signal's number, so the mode to restore is kept here.
termios saved_terminal {};

// An interrupt while the prompt is up must not leave the operator's terminal without echo.
extern "C" void restore_terminal_and_reraise(int signal_number)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_terminal);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

} // namespace

std::optional<std::string> read_secret_line(const std::string &prompt)
{
    platform::write_utf8(platform::StandardStream::Error, prompt);
    termios saved {};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    using Handler = void (*)(int);
    Handler previous_int = SIG_DFL;
    Handler previous_term = SIG_DFL;
    if (terminal) {
        // Filled in before the handlers are installed, which happens before echo goes off.
        saved_terminal = saved;
        previous_int = std::signal(SIGINT, restore_terminal_and_reraise);
        previous_term = std::signal(SIGTERM, restore_terminal_and_reraise);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // Still shows the line break that ends the input, so later output starts on a new line.
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        // Echo comes back before the earlier handlers do, so an interrupt in between still
        // restores the terminal.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::signal(SIGINT, previous_int);
        std::signal(SIGTERM, previous_term);
    }
    if (!read)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

#endif

} // namespace tavelin
