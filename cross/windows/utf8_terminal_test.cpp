#include "platform/utf8_terminal.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Utf8Console, SwitchesBothCodePages)
{
    if (GetConsoleOutputCP() == 0) { // no usable console (output redirected, as in CI): make one
        FreeConsole();
        AllocConsole();
    }
    SetConsoleOutputCP(949); // the Korean ANSI code page a console starts with
    SetConsoleCP(949);
    if (GetConsoleOutputCP() != 949)
        GTEST_SKIP() << "no console whose code page can be set here";
    tavelin::platform::enable_utf8_console();
    EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    EXPECT_EQ(GetConsoleCP(), static_cast<UINT>(CP_UTF8));
}

} // namespace
