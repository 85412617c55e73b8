#include "platform/core_dumps.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace tavelin::platform {

void disable_core_dumps()
{
#ifndef _WIN32
    const rlimit none { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &none);
#endif
#ifdef __linux__
    // Also keeps a core pipe handler (systemd-coredump, apport) and same-user debuggers out.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

} // namespace tavelin::platform
