#include "cdp/browser_process.h"

#include "cdp/child_environment.h"
#include "cdp/win/anonymous_pipe.h"
#include "cdp/win/command_line.h"
#include "cdp/win/inherited_handle_list.h"
#include "cdp/win/job_object.h"
#include "cdp/win/pipe_writer.h"
#include "cdp/win/unique_handle.h"
#include "cdp/win/wide_string.h"
#include "cdp/win/win_error.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <thread>
#include <utility>
#include <vector>

namespace tavelin::cdp {

namespace {

using win::AnonymousPipe;
using win::UniqueHandle;

constexpr std::size_t max_command_line = 32767;
constexpr unsigned killed_exit_code = 1;
constexpr DWORD reap_timeout_ms = 10000;
// The browser writes replies in chunks of up to 64 KiB; a larger pipe buffer keeps big replies
// (documents, screenshots) from being handed over 4 KiB at a time.
constexpr unsigned long reply_buffer_size = 1u << 20;
constexpr unsigned long other_buffer_size = 64u << 10;

std::wstring handle_value(HANDLE handle)
{
    return std::to_wstring(reinterpret_cast<std::uintptr_t>(handle));
}

class WindowsBrowserProcess final : public BrowserProcess
{
public:
    WindowsBrowserProcess(win::JobObject job, UniqueHandle process, UniqueHandle command_write, UniqueHandle reply_read,
        UniqueHandle stderr_read)
        : job_(std::move(job))
        , process_(std::move(process))
        , commands_(std::move(command_write))
        , reply_read_(std::move(reply_read))
        , stderr_read_(std::move(stderr_read))
    { }

    // The engine joins its reader threads (after kill_tree) before this runs: closing a pipe end
    // that another thread is blocked on is not a way to wake it on Windows.
    ~WindowsBrowserProcess() override
    {
        kill_tree();
        job_.close();
    }

    WriteResult write_all(
        const char *data, std::size_t size, std::optional<std::chrono::steady_clock::time_point> deadline) override
    {
        return commands_.write(data, size, deadline);
    }

    long read_replies(char *buffer, std::size_t size) override { return read_from(reply_read_, buffer, size); }
    long read_stderr(char *buffer, std::size_t size) override { return read_from(stderr_read_, buffer, size); }

    void close_command_pipe() override { commands_.close(); }

    bool wait_for_exit(int timeout_ms, int &exit_code) override
    {
        const DWORD timeout = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
        if (WaitForSingleObject(process_.get(), timeout) != WAIT_OBJECT_0)
            return false;
        DWORD code = 0;
        GetExitCodeProcess(process_.get(), &code);
        exit_code = static_cast<int>(code);
        return true;
    }

    void kill_tree() override
    {
        job_.terminate(killed_exit_code);
        WaitForSingleObject(process_.get(), reap_timeout_ms);
        // The main process is reaped; its children may still be on their way out and hold profile
        // files. TerminateJobObject is asynchronous for them, so wait (bounded) until the job is empty.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(reap_timeout_ms);
        while (job_.active_processes() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    long pid() const override { return static_cast<long>(GetProcessId(process_.get())); }

private:
    static long read_from(UniqueHandle &handle, char *buffer, std::size_t size)
    {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, LONG_MAX));
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(handle.get(), buffer, chunk, &got, nullptr))
                return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
            // A zero-byte write on the other side completes a read with nothing: not the end.
            if (got > 0 || chunk == 0)
                return static_cast<long>(got);
        }
    }

    win::JobObject job_;
    UniqueHandle process_;
    win::PipeWriter commands_;
    UniqueHandle reply_read_;
    UniqueHandle stderr_read_;
};

// Ours, without the variables no child may see. The block stays in the system's sorted order.
std::wstring environment_block(const std::vector<std::string> &settings)
{
    std::vector<std::wstring> inherited;
    if (wchar_t *block = GetEnvironmentStringsW()) {
        for (const wchar_t *variable = block; *variable; variable += wcslen(variable) + 1)
            inherited.emplace_back(variable);
        FreeEnvironmentStringsW(block);
    }
    std::vector<std::wstring> wide_settings;
    for (const std::string &setting : settings)
        wide_settings.push_back(win::to_wide(setting));
    std::wstring result;
    for (const std::wstring &variable : child_environment(inherited, wide_settings))
        result += variable + L'\0';
    if (result.empty())
        result += L'\0';
    return result + L'\0';
}

bool has_argument(const std::vector<std::string> &args, const std::string &argument)
{
    return std::find(args.begin(), args.end(), argument) != args.end();
}

} // namespace

std::unique_ptr<BrowserProcess> BrowserProcess::spawn(const SpawnRequest &request, std::string &error)
{
    const std::wstring program = win::to_wide(request.executable);
    const DWORD attributes = GetFileAttributesW(program.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = "브라우저 실행 파일이 없습니다: " + request.executable;
        return nullptr;
    }

    std::string detail;
    win::JobObject job = win::JobObject::create(detail);
    AnonymousPipe commands = AnonymousPipe::create(AnonymousPipe::ChildEnd::Read, other_buffer_size, detail);
    AnonymousPipe replies = AnonymousPipe::create(AnonymousPipe::ChildEnd::Write, reply_buffer_size, detail);
    AnonymousPipe errors = AnonymousPipe::create(AnonymousPipe::ChildEnd::Write, other_buffer_size, detail);
    SECURITY_ATTRIBUTES inheritable { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    UniqueHandle null_device(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!null_device && detail.empty())
        detail = win::describe_last_error("CreateFileW(NUL)");
    if (!detail.empty() || !job.valid() || !commands.valid() || !replies.valid() || !errors.valid()) {
        error = "브라우저 시작을 준비할 수 없습니다: " + detail;
        return nullptr;
    }

    HANDLE child_in = commands.read_end().get();
    HANDLE child_out = replies.write_end().get();
    std::vector<std::wstring> arguments;
    arguments.reserve(request.args.size() + 2);
    for (const std::string &arg : request.args)
        arguments.push_back(win::to_wide(arg));
    if (!has_argument(request.args, "--remote-debugging-pipe"))
        arguments.emplace_back(L"--remote-debugging-pipe");
    arguments.push_back(L"--remote-debugging-io-pipes=" + handle_value(child_in) + L"," + handle_value(child_out));
    std::wstring command_line = win::build_command_line(program, arguments);
    if (command_line.size() >= max_command_line) {
        error = "브라우저 명령줄이 너무 깁니다(" + std::to_string(command_line.size()) + "자)";
        return nullptr;
    }

    win::InheritedHandleList handle_list;
    if (!handle_list.init({ child_in, child_out, null_device.get(), errors.write_end().get() }, detail)) {
        error = "브라우저 시작을 준비할 수 없습니다: " + detail;
        return nullptr;
    }
    STARTUPINFOEXW startup {};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = null_device.get();
    startup.StartupInfo.hStdOutput = errors.write_end().get();
    startup.StartupInfo.hStdError = errors.write_end().get();
    startup.lpAttributeList = handle_list.get();

    // The child ends are inheritable only until this function returns. Another thread's
    // CreateProcess without a handle list could take them in that window; ours never do.
    std::wstring environment = environment_block(request.environment_settings);
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
            EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr,
            &startup.StartupInfo, &info)) {
        error = win::describe_last_error("브라우저 시작(" + request.executable + "): CreateProcessW");
        return nullptr;
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    // Joined while suspended, so that nothing it starts can run outside the job.
    if (!job.assign(process.get(), detail)) {
        TerminateProcess(process.get(), killed_exit_code);
        WaitForSingleObject(process.get(), reap_timeout_ms);
        error = "브라우저를 작업 개체(job)에 넣을 수 없습니다: " + detail;
        return nullptr;
    }
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        error = win::describe_last_error("ResumeThread");
        job.terminate(killed_exit_code);
        WaitForSingleObject(process.get(), reap_timeout_ms);
        return nullptr;
    }
    // The child ends close here with `commands`, `replies`, `errors` and `null_device`: only then
    // does the browser's exit give us end-of-pipe.
    return std::make_unique<WindowsBrowserProcess>(std::move(job), std::move(process), std::move(commands.write_end()),
        std::move(replies.read_end()), std::move(errors.read_end()));
}

} // namespace tavelin::cdp
