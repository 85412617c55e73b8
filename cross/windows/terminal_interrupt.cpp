// Presses Ctrl+C in a terminal program's terminal, for the stop tests under Wine. A program started from
// a Unix shell with its output in files has no terminal another process can attach to, so this one
// starts the program on its own terminal (output to the given files) and, once the trigger file appears, raises
// CTRL_C_EVENT for the terminal's processes (GenerateConsoleCtrlEvent), as the terminal window does.
//   terminal_interrupt TRIGGER OUT ERR PROGRAM.exe ARGS...
// Prints "ctrl+c sent" on its own standard error when it did; exits with the program's exit status,
// or 120 when it could not start it.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cdp/win/command_line.h"

namespace {

int refuse(const char *what)
{
    std::fprintf(stderr, "terminal interrupt: %s (error %lu)\n", what, GetLastError());
    return 120;
}

HANDLE inheritable_file(const wchar_t *path, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES inherit { sizeof inherit, nullptr, TRUE };
    return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, creation,
        FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool exists(const wchar_t *path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 5)
        return refuse("usage: terminal_interrupt TRIGGER OUT ERR PROGRAM.exe ARGS...");
    const wchar_t *trigger = argv[1];
    // Wine gives a terminal program started from a shell a terminal without a window, on which it
    // raises no events: a real terminal replaces it.
    FreeConsole();
    if (!AllocConsole())
        return refuse("AllocConsole failed");

    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable_file(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = inheritable_file(argv[2], GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = inheritable_file(argv[3], GENERIC_WRITE, CREATE_ALWAYS);
    if (startup.hStdOutput == INVALID_HANDLE_VALUE || startup.hStdError == INVALID_HANDLE_VALUE)
        return refuse("cannot open the output files");
    std::wstring command_line
        = tavelin::cdp::win::build_command_line(argv[4], std::vector<std::wstring>(argv + 5, argv + argc));
    PROCESS_INFORMATION process {};
    // No new process group: a group of its own would not get Ctrl+C.
    if (!CreateProcessW(argv[4], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return refuse("CreateProcessW failed");
    CloseHandle(process.hThread);

    bool sent = false;
    while (WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
        if (sent || !exists(trigger))
            continue;
        // The event reaches every process on the terminal, this one too (set only now: children
        // inherit the setting).
        SetConsoleCtrlHandler(nullptr, TRUE);
        if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0))
            return refuse("GenerateConsoleCtrlEvent failed");
        std::fputs("ctrl+c sent\n", stderr);
        sent = true;
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
