/*
 * Checks that build_command_line quotes a program path and its arguments so that
 * CommandLineToArgvW, the system's own parser, gives back the same strings. The test joins a list
 * of awkward arguments into one line, splits it again and compares the count, then the elements.
 */
#include "cdp/win/command_line.h"

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

namespace tavelin::cdp::win {
namespace {

std::vector<std::wstring> split_like_windows(const std::wstring &line)
{
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> parts(argv, argv + count);
    LocalFree(argv);
    return parts;
}

TEST(CommandLine, RoundTripsThroughCommandLineToArgvW)
{
    const std::wstring program = L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe";
    const std::vector<std::wstring> arguments = {
        L"--no-first-run",
        L"--user-data-dir=C:\\Users\\김 철수\\AppData\\Local\\tavelin\\tavelin-profile-1a2b3c4d",
        L"--user-data-dir=C:\\Users\\O'Brien \"Bob\"\\프로필\\", // quotes, and a trailing backslash
        L"C:\\ends\\with\\backslash\\",
        L"a\\\\\"b", // backslashes right before a quote
        L"\\\\server\\share\\x y",
        L"",
        L"tab\there",
        L"--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1",
        L"\"",
        L"✅ ❌",
    };
    const std::vector<std::wstring> parts = split_like_windows(build_command_line(program, arguments));
    // The program takes slot 0, so argument i comes back at i + 1. The count check is fatal
    // because the loop would otherwise index past the end of parts.
    ASSERT_EQ(parts.size(), arguments.size() + 1);
    EXPECT_EQ(parts[0], program);
    for (std::size_t i = 0; i < arguments.size(); ++i)
        EXPECT_EQ(parts[i + 1], arguments[i]) << "argument " << i;
}

} // namespace
} // namespace tavelin::cdp::win
