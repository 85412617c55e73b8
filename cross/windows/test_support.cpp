#include "test_support.h"

#include <filesystem>
#include <map>

namespace tavelin::wintest {

std::wstring program_dir()
{
    wchar_t self[MAX_PATH];
    const DWORD size = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, size);
    // The cut drops the backslash too, so a caller adds its own before a file name.
    return path.substr(0, path.find_last_of(L'\\'));
}

std::string stand_in_path()
{
    return narrow(program_dir() + L"\\stand_in_browser.exe");
}

bool running_under_wine()
{
    // Wine's ntdll exports this function and Windows' own does not.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::wstring widen(const std::string &utf8)
{
    // The first call only measures. The explicit length leaves the terminator out of the count and
    // keeps embedded NULs; empty input gives size 0 and an empty string.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string narrow(const std::wstring &wide)
{
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

TempDir::TempDir()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static int counter = 0;
    // The process id keeps test programs running side by side apart, the counter the folders
    // within one: process 1234 gets tavelin-wintest-1234-1, then -2.
    path_ = std::wstring(base) + L"tavelin-wintest-" + std::to_wstring(GetCurrentProcessId()) + L"-"
        + std::to_wstring(++counter);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overload reports a failure, such as a file still open, instead of throwing
    // from the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::unique_ptr<cdp::BrowserProcess> spawn_stand_in(const std::vector<std::string> &flags)
{
    std::string error;
    auto process = cdp::BrowserProcess::spawn({ stand_in_path(), flags }, error);
    if (!process)
        std::fprintf(stderr, "spawn failed: %s\n", error.c_str());
    return process;
}

bool send_command(cdp::BrowserProcess &process, const std::string &json)
{
    return process.write_all(json.c_str(), json.size() + 1) == cdp::WriteResult::written;
}

// One pending buffer per process: a read may carry the start of the next message.
static std::map<cdp::BrowserProcess *, std::string> pending_replies;

std::string read_message(cdp::BrowserProcess &process)
{
    std::string &pending = pending_replies[&process];
    for (;;) {
        const std::size_t end = pending.find('\0');
        if (end != std::string::npos) {
            std::string message = pending.substr(0, end);
            // After a read of "a\0b", "a" is returned and "b" stays as the start of the next
            // message.
            pending.erase(0, end + 1);
            if (pending.empty())
                pending_replies.erase(&process); // a later process may get the same address
            return message;
        }
        char buffer[4096];
        const long got = process.read_replies(buffer, sizeof buffer);
        if (got <= 0) {
            // An unfinished message is dropped at the end of the pipe.
            pending_replies.erase(&process);
            return {};
        }
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string read_all_stderr(cdp::BrowserProcess &process)
{
    std::string text;
    char buffer[4096];
    for (long got; (got = process.read_stderr(buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

long long number_in(const std::string &message, const std::string &key)
{
    const std::size_t at = message.find("\"" + key + "\":");
    // The 3 skips two quotes and the colon: for key "id" in "id":42, parsing starts 5 characters
    // on, at the 4.
    return at == std::string::npos ? -1 : std::strtoll(message.c_str() + at + key.size() + 3, nullptr, 10);
}

bool process_alive(HANDLE process)
{
    // A zero timeout asks without waiting; the handle needs SYNCHRONIZE access, as open_for_wait
    // requests.
    return WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

HANDLE open_for_wait(unsigned long pid)
{
    return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
}

std::uint64_t process_creation_time(HANDLE process)
{
    FILETIME created {}, exited {}, kernel {}, user {};
    GetProcessTimes(process, &created, &exited, &kernel, &user);
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

} // namespace tavelin::wintest
