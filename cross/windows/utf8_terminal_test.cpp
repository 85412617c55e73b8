#include "platform/utf8_terminal.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Utf8Terminal, SwitchesBothCodePages)
{
    if (GetConsoleOutputCP() == 0) { // no usable terminal (output redirected, as in CI): make one
        FreeConsole();
        AllocConsole();
    }
    SetConsoleOutputCP(949); // the Korean ANSI code page a terminal starts with
    SetConsoleCP(949);
    if (GetConsoleOutputCP() != 949)
        GTEST_SKIP() << "no terminal whose code page can be set here";
    tavelin::platform::enable_utf8_terminal();
    EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    EXPECT_EQ(GetConsoleCP(), static_cast<UINT>(CP_UTF8));
}

} // namespace
