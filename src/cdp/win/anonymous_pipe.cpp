#include "cdp/win/anonymous_pipe.h"

#include "cdp/win/win_error.h"

namespace tavelin::cdp::win {

AnonymousPipe AnonymousPipe::create(ChildEnd child_end, unsigned long buffer_size, std::string &error)
{
    AnonymousPipe pipe;
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    // Created non-inheritable; only the child's end is opened up, so that our end never leaks.
    if (!CreatePipe(&read, &write, nullptr, buffer_size)) {
        error = describe_last_error("CreatePipe");
        return pipe;
    }
    pipe.read_.reset(read);
    pipe.write_.reset(write);
    HANDLE child = child_end == ChildEnd::Read ? read : write;
    if (!SetHandleInformation(child, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
        error = describe_last_error("SetHandleInformation");
        return AnonymousPipe();
    }
    return pipe;
}

} // namespace tavelin::cdp::win
