#include "cdp/browser_process.h"

#include "test_support.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include <gtest/gtest.h>

namespace tavelin::wintest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string get_version = R"({"id":1,"method":"Browser.getVersion"})";

TEST(BrowserProcess, HandshakeOverThePipesAndExitWhenOurEndCloses)
{
    // Two commands go out at once, so two replies must come back in order: id 1 with the product,
    // then an error for the unknown method.
    auto process = spawn_stand_in({});
    ASSERT_TRUE(process);
    EXPECT_GT(process->pid(), 0);
    // Two commands in one write: the far end splits on NUL.
    ASSERT_TRUE(send_command(*process, get_version + std::string(1, '\0') + R"({"id":2,"method":"Nope.x"})"));
    const std::string version = read_message(*process);
    EXPECT_EQ(number_in(version, "id"), 1);
    EXPECT_NE(version.find("\"product\":\"StandIn/1.0\""), std::string::npos) << version;
    EXPECT_NE(read_message(*process).find("\"error\""), std::string::npos);

    process->close_command_pipe();
    int exit_code = -1;
    ASSERT_TRUE(process->wait_for_exit(10000, exit_code));
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(read_message(*process), ""); // end of pipe, not an error
    // Standard error is read after the exit, so what the child wrote while shutting down is still
    // there to be checked.
    const std::string errors = read_all_stderr(*process);
    EXPECT_NE(errors.find("Connection terminated while reading from pipe"), std::string::npos) << errors;
    // With the command pipe closed, sending must report failure to the caller.
    EXPECT_FALSE(send_command(*process, get_version));
}

// A careless inheritable handle elsewhere in our process: a pipe whose write end the child would
// write "leaked" into if it got it.
class Canary final
{
public:
    Canary()
    {
        // The third member is bInheritHandle: TRUE lets both pipe ends pass to a child whose
        // creation allows inheritance without a handle list.
        SECURITY_ATTRIBUTES inheritable { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
        CreatePipe(&read_, &write_, &inheritable, 0);
    }
    ~Canary()
    {
        CloseHandle(read_);
        CloseHandle(write_);
    }
    // An inherited handle keeps its numeric value in the child, so sending the number is enough
    // for the child to try it. If the handle was not inherited, that number does not refer to this
    // pipe there.
    std::string probe_command(int id) const
    {
        return R"({"id":)" + std::to_string(id) + R"(,"method":"StandIn.probeHandle","params":{"handle":)"
            + std::to_string(reinterpret_cast<std::uintptr_t>(write_)) + "}}";
    }
    // Peeking neither blocks nor consumes. A plain read on the empty pipe would hang, because this
    // object itself keeps the write end open.
    DWORD bytes_written() const
    {
        DWORD available = 0;
        PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr);
        return available;
    }

private:
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};

// What a spawn without a handle list does: the same stand-in, started with bInheritHandles = TRUE.
std::string probe_with_plain_inheritance(const Canary &canary)
{
    SECURITY_ATTRIBUTES inheritable { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    HANDLE in_read, in_write, out_read, out_write;
    CreatePipe(&in_read, &in_write, &inheritable, 0);
    CreatePipe(&out_read, &out_write, &inheritable, 0);
    // The program path is quoted because it may contain spaces; the two handle values follow in
    // decimal, the child's read end first and its write end second.
    std::wstring line = L"\"" + widen(stand_in_path()) + L"\" --remote-debugging-io-pipes="
        + std::to_wstring(reinterpret_cast<std::uintptr_t>(in_read)) + L","
        + std::to_wstring(reinterpret_cast<std::uintptr_t>(out_write));
    HANDLE null_device = CreateFileW(
        L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = null_device;
    PROCESS_INFORMATION info {};
    std::string reply;
    // CreateProcessW may modify the command line in place, so it gets the string's own writable
    // buffer, not a constant.
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        const std::string command = canary.probe_command(7);
        DWORD done = 0;
        // The extra byte is the terminating NUL of c_str(), which ends a message on this pipe.
        WriteFile(in_write, command.c_str(), static_cast<DWORD>(command.size() + 1), &done, nullptr);
        char buffer[512];
        // A reply may arrive in pieces, so reading goes on until the NUL shows up. The returned
        // string still contains that NUL.
        while (reply.find('\0') == std::string::npos && ReadFile(out_read, buffer, sizeof buffer, &done, nullptr))
            reply.append(buffer, done);
        TerminateProcess(info.hProcess, 1);
        WaitForSingleObject(info.hProcess, 10000);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    for (HANDLE handle : { in_read, in_write, out_read, out_write, null_device })
        CloseHandle(handle);
    return reply;
}

TEST(BrowserProcess, ChildGetsOnlyItsPipesAndStandardHandles)
{
    // The canary has to exist before the spawn: inheritance copies the handles that are open at
    // the moment the child is created.
    Canary canary;
    {
        auto process = spawn_stand_in({});
        ASSERT_TRUE(process);
        ASSERT_TRUE(send_command(*process, canary.probe_command(1)));
        const std::string reply = read_message(*process);
        // The reply proves that the probe has run; without it, zero bytes in the canary could just
        // mean that the child had not tried yet.
        ASSERT_EQ(number_in(reply, "id"), 1) << reply;
        EXPECT_EQ(canary.bytes_written(), 0u) << "an inheritable handle outside the list reached the browser";
        process->kill_tree();
    }
    // The probe is real: without the handle list the same handle does arrive.
    const std::string control = probe_with_plain_inheritance(canary);
    EXPECT_NE(control.find("\"valid\":true"), std::string::npos) << control;
    // Six is the length of "leaked". The first half left the pipe empty, so these bytes come from
    // the control run alone.
    EXPECT_EQ(canary.bytes_written(), 6u);
}

TEST(BrowserProcess, CommandLineSurvivesSpacesQuotesAndKoreanInPaths)
{
    TempDir temp;
    // This name goes into an argument and is never created on disk. Together with the text added
    // below, the argument holds spaces, quotes, Korean letters and a final backslash, which would
    // escape the closing quote if it were not doubled.
    const std::wstring program_folder = temp.path() + L"\\Program Files (x86)\\김 철수 \"앱\"";
    // A quote cannot be part of a Windows file name; use it in the profile argument only.
    const std::wstring folder = temp.path() + L"\\Program Files (x86)\\김 철수 앱";
    std::filesystem::create_directories(folder);
    const std::wstring program = folder + L"\\stand in.exe";
    ASSERT_TRUE(CopyFileW(widen(stand_in_path()).c_str(), program.c_str(), FALSE));
    const std::wstring argv_file = temp.path() + L"\\argv.bin";
    // The child inherits this process's environment, which is how it learns where to write its
    // arguments. The variable is removed right after the spawn so that later children do not write
    // there too.
    SetEnvironmentVariableW(L"STAND_IN_ARGV_FILE", argv_file.c_str());

    const std::vector<std::string> args = {
        "--user-data-dir=" + narrow(program_folder) + "\\프로필 \"따옴표\"\\",
        "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1",
        "--remote-debugging-pipe",
    };
    std::string error;
    auto process = cdp::BrowserProcess::spawn({ narrow(program), args }, error);
    SetEnvironmentVariableW(L"STAND_IN_ARGV_FILE", nullptr);
    ASSERT_TRUE(process) << error;
    ASSERT_TRUE(send_command(*process, get_version));
    ASSERT_NE(read_message(*process), ""); // the stand-in wrote its arguments before answering

    std::ifstream file(std::filesystem::path(argv_file), std::ios::binary);
    std::vector<std::string> received;
    // The file holds the arguments separated by NUL, so spaces and quotes inside an argument
    // cannot be mistaken for a boundary.
    for (std::string arg; std::getline(file, arg, '\0');)
        received.push_back(arg);
    // Three arguments were passed, so five are expected: the program at 0, ours at 1 to 3, and the
    // handle option at 4. A second --remote-debugging-pipe would make it six.
    ASSERT_EQ(received.size(), args.size() + 2);
    EXPECT_EQ(received[0], narrow(program));
    for (std::size_t i = 0; i < args.size(); ++i)
        EXPECT_EQ(received[i + 1], args[i]);
    // Already present: not added twice. The handle values come last.
    EXPECT_EQ(received[4].rfind("--remote-debugging-io-pipes=", 0), 0u) << received[4];
    process->kill_tree();
}

// The two ways to stop a browser; both must end the whole tree by the time they return.
enum class Stop { KillTree, Destructor };

TEST(BrowserProcess, StoppingEndsTheBrowserAndItsChild)
{
    for (const Stop stop : { Stop::KillTree, Stop::Destructor }) {
        SCOPED_TRACE(stop == Stop::KillTree ? "kill_tree" : "destructor");
        // Ignores end of pipe, like a browser that does not follow us: only the job ends it.
        auto process = spawn_stand_in({ "--stand-in-spawn-child", "--stand-in-ignore-eof" });
        ASSERT_TRUE(process);
        ASSERT_TRUE(send_command(*process, R"({"id":1,"method":"StandIn.childPid"})"));
        const long long child_pid = number_in(read_message(*process), "pid");
        ASSERT_GT(child_pid, 0);
        // Handles are opened while both processes still run. They stay valid for waiting after the
        // exit and keep the pids from being reused.
        HANDLE browser = open_for_wait(static_cast<unsigned long>(process->pid()));
        HANDLE child = open_for_wait(static_cast<unsigned long>(child_pid));
        ASSERT_TRUE(browser && child);
        ASSERT_TRUE(process_alive(child));

        const auto start = Clock::now();
        if (stop == Stop::KillTree) {
            process->kill_tree();
            int exit_code = 0;
            // A timeout of 0 only polls, so this passes only if the process has already ended when
            // kill_tree returns.
            EXPECT_TRUE(process->wait_for_exit(0, exit_code));
        } else {
            process.reset();
        }
        EXPECT_LT(Clock::now() - start, 5s);
        // Again a poll without waiting: a process that ends a little later counts as a failure.
        EXPECT_EQ(WaitForSingleObject(browser, 0), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(child, 0), WAIT_OBJECT_0) << "the browser's child outlived the stop";
        CloseHandle(browser);
        CloseHandle(child);
    }
}

// Runs this test program as a launcher that dies without any clean-up, as on a crash: the OS
// closes its job handle, and that alone must end the browser tree.
TEST(BrowserProcess, LauncherDeathEndsTheTree)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" --spawn-and-crash";
    SECURITY_ATTRIBUTES inheritable { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    HANDLE out_read, out_write, in_read, in_write;
    ASSERT_TRUE(CreatePipe(&out_read, &out_write, &inheritable, 0));
    ASSERT_TRUE(CreatePipe(&in_read, &in_write, &inheritable, 0));
    // Our own ends must not be inherited. If the launcher held a copy of in_write or out_read,
    // closing ours would no longer close that end of the pipe.
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_read;
    startup.hStdOutput = out_write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info {};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info));
    CloseHandle(info.hThread);
    // The launcher has its own copies now. Dropping ours lets the read below fail instead of
    // hanging if the launcher dies before it prints.
    CloseHandle(in_read);
    CloseHandle(out_write);

    std::string pids;
    char buffer[128];
    DWORD got = 0;
    while (pids.find('\n') == std::string::npos && ReadFile(out_read, buffer, sizeof buffer, &got, nullptr))
        pids.append(buffer, got);
    // The line reads "browser child". If either number fails to parse, child_pid stays 0, so the
    // one check below covers both.
    unsigned long browser_pid = 0, child_pid = 0;
    std::istringstream(pids) >> browser_pid >> child_pid;
    ASSERT_GT(child_pid, 0u) << pids;
    // Opened before the launcher is told to die, since afterwards the pids might belong to nobody
    // or to other processes.
    HANDLE browser = open_for_wait(browser_pid);
    HANDLE child = open_for_wait(child_pid);
    ASSERT_TRUE(browser && child);
    EXPECT_TRUE(process_alive(browser));
    EXPECT_TRUE(process_alive(child));

    WriteFile(in_write, "\n", 1, &got, nullptr); // "die now"
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(browser, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(child, 10000), WAIT_OBJECT_0) << "the tree outlived its launcher";
    for (HANDLE handle : { browser, child, info.hProcess, in_write, out_read })
        CloseHandle(handle);
}

TEST(BrowserProcess, SilentStartUpCanBeWaitedOnAndKilled)
{
    auto process = spawn_stand_in({ "--stand-in-silent" });
    ASSERT_TRUE(process);
    ASSERT_TRUE(send_command(*process, get_version));
    // The read blocks until a message or the end of the pipe, so it runs on another thread while
    // this one checks that nothing arrives and then kills the process.
    auto reply = std::async(std::launch::async, [&] { return read_message(*process); });
    EXPECT_EQ(reply.wait_for(1500ms), std::future_status::timeout);
    int exit_code = 0;
    // The process must still be running here; otherwise the kill below would prove nothing.
    EXPECT_FALSE(process->wait_for_exit(200, exit_code));

    const auto start = Clock::now();
    process->kill_tree();
    // Killing the tree closes the child's write end, which is what releases the blocked reader
    // with an empty string.
    ASSERT_EQ(reply.wait_for(5s), std::future_status::ready) << "the reply reader did not see end of pipe";
    EXPECT_EQ(reply.get(), "");
    EXPECT_TRUE(process->wait_for_exit(0, exit_code));
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_NE(read_all_stderr(*process).find("listening"), std::string::npos);
}

TEST(BrowserProcess, SpawnFailuresSayWhy)
{
    TempDir temp;
    const std::wstring not_a_program = temp.path() + L"\\msedge.exe";
    std::ofstream(std::filesystem::path(not_a_program)) << "text, not a program";
    const struct
    {
        // The cases are a missing file, a folder in place of a program, and a file that exists but
        // cannot be executed. The first two are reported as not found, the last with the name of
        // the failing call.
        std::string path;
        std::string expected;
    } cases[] = {
        { narrow(temp.path()) + "\\없는 브라우저.exe", "없습니다: " + narrow(temp.path()) + "\\없는 브라우저.exe" },
        { narrow(temp.path()), "없습니다" },
        { narrow(not_a_program), "CreateProcessW 실패" },
    };
    for (const auto &c : cases) {
        std::string error;
        EXPECT_EQ(cdp::BrowserProcess::spawn({ c.path, {} }, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Windows system messages usually end in a line break; the error text must stay on one
        // line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

} // namespace

// The launcher half of LauncherDeathEndsTheTree.
int spawn_and_crash()
{
    auto process = spawn_stand_in({ "--stand-in-spawn-child", "--stand-in-ignore-eof" });
    if (!process)
        return 2;
    send_command(*process, R"({"id":1,"method":"StandIn.childPid"})");
    const long long child = number_in(read_message(*process), "pid");
    std::printf("%ld %lld\n", process->pid(), child);
    // Output to a pipe is buffered and TerminateProcess flushes nothing, so without this the
    // parent would wait for a line that never comes.
    std::fflush(stdout);
    char line[8];
    DWORD got = 0;
    // Holds the tree alive until the parent has opened its handles and sends a byte.
    ReadFile(GetStdHandle(STD_INPUT_HANDLE), line, sizeof line, &got, nullptr);
    // Ends the process at once without running destructors, so BrowserProcess gets no chance to
    // stop the tree itself.
    TerminateProcess(GetCurrentProcess(), 9);
    return 9;
}

} // namespace tavelin::wintest
