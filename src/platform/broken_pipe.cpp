/*
 * Sets SIGPIPE to ignored for the whole process, except on Windows.
 */
#include "platform/broken_pipe.h"

#ifndef _WIN32
#include <csignal>
#endif

namespace tavelin::platform {

void ignore_broken_pipe()
{
#ifndef _WIN32
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

} // namespace tavelin::platform
