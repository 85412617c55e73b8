/*
 * Reads byte by byte until a line break, the end of input, a read error or the size limit decides
 * the result.
 */
#include "stdin_line.h"

namespace tavelin {

StdinLine read_stdin_line(std::FILE *in, std::size_t max_bytes)
{
    StdinLine result;
    bool any = false;
    for (;;) {
        const int c = std::fgetc(in);
        if (c == EOF) {
            if (std::ferror(in))
                return { StdinLine::Kind::ReadError, {} };
            break;
        }
        any = true;
        if (c == '\n')
            break;
        // The limit is tested before storing and counts a CR too: with 3, "abc\n" passes but
        // "abc\r\n" is TooLong.
        if (result.text.size() == max_bytes)
            return { StdinLine::Kind::TooLong, {} };
        result.text.push_back(static_cast<char>(c));
    }
    if (!any)
        return { StdinLine::Kind::Nothing, {} };
    if (!result.text.empty() && result.text.back() == '\r')
        result.text.pop_back();
    result.kind = StdinLine::Kind::Line;
    return result;
}

} // namespace tavelin
