#pragma once

#include <string>

#include <unistd.h>

namespace tavelin::test {

// A shell that waits on `input` until its write end closes, with `argument` on its command line
// (as $0); as user 65534 when `other_user` (root only).
inline pid_t start_stand_in(const std::string &argument, int input, bool other_user = false)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input, 0);
        if (other_user && ::setuid(65534) != 0)
            ::_exit(127);
        ::execl("/bin/sh", "sh", "-c", "read line", argument.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    return pid;
}

} // namespace tavelin::test
