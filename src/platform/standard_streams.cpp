/*
 * Looks after the process's standard streams at the level of descriptors and handles: one function
 * fills closed ones, the other tells whether output and error end in the same place. The filling
 * has to run before the process opens anything else, because a descriptor number already taken no
 * longer looks closed.
 */
#include "platform/standard_streams.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <initializer_list>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavelin::platform {

void keep_standard_streams_open()
{
#ifndef _WIN32
    for (const int stream : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO }) {
        // Only EBADF means the descriptor is closed; after any other result the stream is left
        // alone.
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() returns the lowest free number, usually the closed stream itself. If 0 could not
        // be filled, opening for 1 may return 0, which dup2 then moves to 1.
        const int null_device = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null_device >= 0 && null_device != stream) {
            dup2(null_device, stream);
            close(null_device);
        }
    }
#endif
}

#ifdef _WIN32

namespace {

bool is_terminal(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// After `2>&1` both streams are one object, a pipe included: CompareObjectHandles (Windows 10) says
// so. It is looked up because MinGW's import library lacks it.
bool same_object(HANDLE first, HANDLE second)
{
    using Compare = BOOL(WINAPI *)(HANDLE, HANDLE);
    const HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
    const auto compare = kernelbase
        ? reinterpret_cast<Compare>(reinterpret_cast<void *>(GetProcAddress(kernelbase, "CompareObjectHandles")))
        : nullptr;
    return compare && compare(first, second);
}

} // namespace

bool standard_streams_share_file()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE || error == nullptr || error == INVALID_HANDLE_VALUE)
        return false;
    // Two different handle values can still lead to the one terminal.
    if (output == error || (is_terminal(output) && is_terminal(error)) || same_object(output, error))
        return true;
    // Volume and file index also match when one disk file was opened twice.
    BY_HANDLE_FILE_INFORMATION a {};
    BY_HANDLE_FILE_INFORMATION b {};
    return GetFileInformationByHandle(output, &a) && GetFileInformationByHandle(error, &b)
        && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh
        && a.nFileIndexLow == b.nFileIndexLow;
}

#else

bool standard_streams_share_file()
{
    struct stat output;
    struct stat error;
    return fstat(STDOUT_FILENO, &output) == 0 && fstat(STDERR_FILENO, &error) == 0 && output.st_dev == error.st_dev
        && output.st_ino == error.st_ino;
}

#endif

} // namespace tavelin::platform
