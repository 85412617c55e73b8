// Stand-in for the browser's end of the debugging pipe, for the Windows tests under Wine.
//
//   --remote-debugging-io-pipes=<in>,<out>  handle values to adopt; both must be pipes
//   --stand-in-spawn-child                  start a lingering child (asked for with StandIn.childPid)
//   --stand-in-silent                       never read or answer, never exit by itself
//   --stand-in-ignore-eof                   keep running after the command pipe closes
//   --stand-in-linger                       (the child) sleep until killed
// StandIn.environment answers {"password":<whether TAVELIN_ADMIN_PASSWORD is set>,"path":<whether Path is>}.
// With STAND_IN_ARGV_FILE set, the argument vector is written there first, UTF-8, NUL after each.
//
// Commands are NUL-terminated JSON objects; the few fields needed are picked out by hand.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "wide_text.h"

namespace {

void write_argv_file(int argc, wchar_t **argv)
{
    wchar_t path[MAX_PATH];
    if (GetEnvironmentVariableW(L"STAND_IN_ARGV_FILE", path, MAX_PATH) == 0)
        return;
    FILE *file = _wfopen(path, L"wb");
    if (file == nullptr)
        return;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = utf8(argv[i]);
        std::fwrite(arg.data(), 1, arg.size() + 1, file);
    }
    std::fclose(file);
}

DWORD spawn_lingering_child()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" --stand-in-linger";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info {};
    // No handles inherited: only the job can end this child.
    if (!CreateProcessW(
            self, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info))
        return 0;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return info.dwProcessId;
}

long long number_after(const std::string &message, const std::string &key)
{
    const std::size_t at = message.find("\"" + key + "\":");
    if (at == std::string::npos)
        return -1;
    return std::strtoll(message.c_str() + at + key.size() + 3, nullptr, 10);
}

std::string string_after(const std::string &message, const std::string &key)
{
    const std::string prefix = "\"" + key + "\":\"";
    const std::size_t at = message.find(prefix);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + prefix.size();
    return message.substr(start, message.find('"', start) - start);
}

// A handle value the parent holds: valid here only if it was inherited. If it is a pipe, write a
// mark into it, which the parent can see on its own end.
bool probe_handle(long long value)
{
    HANDLE handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
    DWORD flags = 0;
    if (!GetHandleInformation(handle, &flags))
        return false;
    if (GetFileType(handle) == FILE_TYPE_PIPE) {
        DWORD written = 0;
        WriteFile(handle, "leaked", 6, &written, nullptr);
    }
    return true;
}

bool send(HANDLE out, const std::string &reply)
{
    DWORD written = 0;
    return WriteFile(out, reply.c_str(), static_cast<DWORD>(reply.size() + 1), &written, nullptr)
        && written == reply.size() + 1;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    write_argv_file(argc, argv);
    HANDLE in = nullptr;
    HANDLE out = nullptr;
    bool spawn_child = false, silent = false, ignore_eof = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const std::wstring pipes = L"--remote-debugging-io-pipes=";
        if (arg == L"--stand-in-linger") {
            Sleep(INFINITE);
        } else if (arg.rfind(pipes, 0) == 0) {
            wchar_t *end = nullptr;
            in = reinterpret_cast<HANDLE>(
                static_cast<std::uintptr_t>(std::wcstoull(arg.c_str() + pipes.size(), &end, 10)));
            if (*end == L',')
                out = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(end + 1, nullptr, 10)));
        } else if (arg == L"--stand-in-spawn-child") {
            spawn_child = true;
        } else if (arg == L"--stand-in-silent") {
            silent = true;
        } else if (arg == L"--stand-in-ignore-eof") {
            ignore_eof = true;
        }
    }
    if (in == nullptr || out == nullptr || GetFileType(in) != FILE_TYPE_PIPE || GetFileType(out) != FILE_TYPE_PIPE) {
        std::fputs("Remote debugging pipe handles are not pipes.\n", stderr);
        return 3;
    }
    const DWORD child = spawn_child ? spawn_lingering_child() : 0;
    std::fputs("stand-in browser: listening on the debugging pipe\n", stderr);
    std::fflush(stderr);
    if (silent)
        Sleep(INFINITE);

    std::string pending;
    std::vector<char> buffer(65536);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            if (ignore_eof)
                Sleep(INFINITE);
            std::fputs("Connection terminated while reading from pipe\n", stderr);
            return 0;
        }
        pending.append(buffer.data(), got);
        for (std::size_t end; (end = pending.find('\0')) != std::string::npos;) {
            const std::string message = pending.substr(0, end);
            pending.erase(0, end + 1);
            const std::string id = std::to_string(number_after(message, "id"));
            const std::string method = string_after(message, "method");
            std::string reply;
            if (method == "Browser.getVersion")
                reply = "{\"id\":" + id
                    + ",\"result\":{\"protocolVersion\":\"1.3\",\"product\":\"StandIn/1.0\",\"revision\":\"0\","
                      "\"userAgent\":\"StandIn/1.0\",\"jsVersion\":\"0\"}}";
            else if (method == "StandIn.childPid")
                reply = "{\"id\":" + id + ",\"result\":{\"pid\":" + std::to_string(child) + "}}";
            else if (method == "StandIn.probeHandle")
                reply = "{\"id\":" + id + ",\"result\":{\"valid\":"
                    + (probe_handle(number_after(message, "handle")) ? "true" : "false") + "}}";
            else if (method == "StandIn.environment")
                reply = "{\"id\":" + id + ",\"result\":{\"password\":"
                    + (GetEnvironmentVariableW(L"TAVELIN_ADMIN_PASSWORD", nullptr, 0) > 0 ? "true" : "false")
                    + ",\"path\":" + (GetEnvironmentVariableW(L"Path", nullptr, 0) > 0 ? "true" : "false") + "}}";
            else if (method == "Browser.close")
                reply = "{\"id\":" + id + ",\"result\":{}}";
            else
                reply = "{\"id\":" + id + ",\"error\":{\"code\":-32601,\"message\":\"'" + method + "' wasn't found\"}}";
            if (!send(out, reply))
                return 0;
            if (method == "Browser.close")
                return 0;
        }
    }
}
