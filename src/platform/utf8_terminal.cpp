#include "platform/utf8_terminal.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tavelin::platform {

void enable_utf8_terminal()
{
#ifdef _WIN32
    // Both calls fail harmlessly when the process has no terminal (GUI start, redirected output).
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
#endif
}

} // namespace tavelin::platform
