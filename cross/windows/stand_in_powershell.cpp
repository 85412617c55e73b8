// Stand-in for Windows PowerShell in the window's tests under Wine, installed as powershell.exe on the
// prefix's search path. It checks that it was called with exactly the arguments of the printer-port
// query and prints a fixed answer.
//
//   TAVELIN_POWERSHELL_ANSWERS  comma-separated answer names, one per call in order (the last repeats):
//                               ports, failing, moved, loopback
//   TAVELIN_POWERSHELL_CALLS    a file that gets one line per call: "exact" or "unexpected: ARG|ARG|..."
// Called any other way it prints nothing to standard output and exits 2.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "wide_text.h"

namespace {

const wchar_t *const expected_arguments[] = {
    L"-NoProfile",
    L"-ExecutionPolicy",
    L"Bypass",
    L"-Command",
    L"Get-PrinterPort | Where-Object { $_.PrinterHostAddress -match '^(\\d{1,3}\\.){3}\\d{1,3}$' } "
    L"| Select-Object -ExpandProperty PrinterHostAddress",
};

struct Answer
{
    const wchar_t *name;
    const char *output;
    int exit_status;
};

// CRLF line ends and the blanks, duplicates and non-addresses a real port list can hold.
const Answer answers[] = {
    { L"ports", "192.0.2.10\r\n  127.0.0.1\t\r\n192.0.2.10\r\n192.0.2.9\r\n192.0.2.5:9100\r\nprinter-3f.local\r\n\r\n",
        0 },
    { L"failing", "127.0.0.1\r\nGet-PrinterPort : Access denied.\r\n", 1 },
    { L"moved", "192.0.2.7\r\n", 0 },
    { L"loopback", "127.0.0.1\r\n", 0 },
};

std::wstring environment(const wchar_t *name)
{
    std::wstring value(32768, L'\0');
    const DWORD size = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(size < value.size() ? size : 0);
    return value;
}

bool called_exactly(int argc, wchar_t **argv)
{
    constexpr int expected_count = sizeof expected_arguments / sizeof expected_arguments[0];
    if (argc != expected_count + 1)
        return false;
    for (int i = 0; i < expected_count; ++i) {
        if (std::wstring(argv[i + 1]) != expected_arguments[i])
            return false;
    }
    return true;
}

// Appends this call's line and returns how many calls came before it.
int record_call(bool exact, int argc, wchar_t **argv)
{
    const std::wstring path = environment(L"TAVELIN_POWERSHELL_CALLS");
    if (path.empty())
        return 0;
    int earlier = 0;
    if (FILE *file = _wfopen(path.c_str(), L"rb")) {
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
            earlier += c == '\n';
        std::fclose(file);
    }
    std::string line = exact ? "exact" : "unexpected: ";
    for (int i = 1; !exact && i < argc; ++i) {
        if (i > 1)
            line += '|';
        line += utf8(argv[i]);
    }
    if (FILE *file = _wfopen(path.c_str(), L"ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
    return earlier;
}

const Answer *answer_for_call(int call)
{
    const std::wstring names = environment(L"TAVELIN_POWERSHELL_ANSWERS");
    std::vector<std::wstring> list;
    for (std::size_t start = 0; start <= names.size();) {
        const std::size_t end = std::min(names.find(L',', start), names.size());
        list.push_back(names.substr(start, end - start));
        start = end + 1;
    }
    const std::wstring &name = list[std::min<std::size_t>(static_cast<std::size_t>(call), list.size() - 1)];
    for (const Answer &answer : answers) {
        if (name == answer.name)
            return &answer;
    }
    return nullptr;
}

void write_out(const char *text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

} // namespace

int wmain()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const bool exact = argv != nullptr && called_exactly(argc, argv);
    const int call = record_call(exact, argc, argv);
    const Answer *answer = answer_for_call(call);
    if (!exact || answer == nullptr) {
        std::fputs(
            exact ? "stand-in powershell: unknown answer\n" : "stand-in powershell: unexpected arguments\n", stderr);
        return 2;
    }
    write_out(answer->output);
    return answer->exit_status;
}
