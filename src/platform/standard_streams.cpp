#include "platform/standard_streams.h"

#ifndef _WIN32
#include <cerrno>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace tavelin::platform {

void keep_standard_streams_open()
{
#ifndef _WIN32
    for (const int stream : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO }) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int null_device = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null_device >= 0 && null_device != stream) {
            dup2(null_device, stream);
            close(null_device);
        }
    }
#endif
}

} // namespace tavelin::platform
