#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tavelin {

struct StdinLine
{
    enum class Kind { Line, Nothing, TooLong, ReadError };
    Kind kind = Kind::Nothing;
    std::string text; // the line without its line break and a CR before it; nothing else removed
};

// Reads one line of at most `max_bytes` bytes from `in`, stopping at its line break or at the end.
// Nothing: the input ended before its first byte.
StdinLine read_stdin_line(std::FILE *in, std::size_t max_bytes);

} // namespace tavelin
