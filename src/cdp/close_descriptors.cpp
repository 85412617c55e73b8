#include "cdp/close_descriptors.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace tavelin::cdp {

namespace {

struct LinuxDirent64
{
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// Digits only; -1 for "." and "..".
int descriptor_number(const char *name)
{
    int number = 0;
    if (*name == '\0')
        return -1;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9')
            return -1;
        number = number * 10 + (*name - '0');
    }
    return number;
}

// One pass over the listing; true when it closed something (the listing then changed under it).
bool close_listed_once(int directory, int lowest, int keep)
{
    alignas(LinuxDirent64) char buffer[4096];
    bool closed = false;
    ::lseek(directory, 0, SEEK_SET);
    for (;;) {
        const long got = ::syscall(SYS_getdents64, directory, buffer, sizeof buffer);
        if (got <= 0)
            return closed;
        for (long at = 0; at < got;) {
            const auto *found = reinterpret_cast<const LinuxDirent64 *>(buffer + at);
            const int fd = descriptor_number(found->d_name);
            if (fd >= lowest && fd != keep && fd != directory) {
                ::close(fd);
                closed = true;
            }
            at += found->d_reclen;
        }
    }
}

} // namespace

void close_listed_descriptors(int lowest, int keep)
{
    const int directory = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return;
    while (close_listed_once(directory, lowest, keep)) { }
    ::close(directory);
}

void close_descriptors_from(int lowest, int keep)
{
#ifdef SYS_close_range
    const unsigned all = ~0U;
    const bool inside = keep >= lowest;
    // With lowest 3 and keep 7 this closes 3 to 6 and the next call 8 upward; with keep equal to
    // lowest the lower range is empty and is skipped.
    long result = inside && keep > lowest ? ::syscall(SYS_close_range, unsigned(lowest), unsigned(keep - 1), 0U) : 0;
    if (result == 0)
        result = ::syscall(SYS_close_range, unsigned(inside ? keep + 1 : lowest), all, 0U);
    if (result == 0)
        return;
#endif
    close_listed_descriptors(lowest, keep);
}

} // namespace tavelin::cdp
