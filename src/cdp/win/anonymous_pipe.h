#pragma once

#include "cdp/win/unique_handle.h"

#include <string>

namespace tavelin::cdp::win {

// An anonymous pipe whose child-side end alone is inheritable. Anonymous pipes have no overlapped
// I/O: each end is read or written with blocking calls.
class AnonymousPipe final
{
public:
    enum class ChildEnd { Read, Write };

    // Empty pipe on failure, with `error` set. `buffer_size` is a hint to the system.
    static AnonymousPipe create(ChildEnd child_end, unsigned long buffer_size, std::string &error);

    bool valid() const { return read_.valid() && write_.valid(); }
    UniqueHandle &read_end() { return read_; }
    UniqueHandle &write_end() { return write_; }

private:
    UniqueHandle read_;
    UniqueHandle write_;
};

} // namespace tavelin::cdp::win
