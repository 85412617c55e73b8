#pragma once

#include <string_view>

namespace tavelin::platform {

enum class StandardStream { Output, Error };

// Writes UTF-8 text to standard output or standard error and flushes it. A Windows terminal gets
// the text through its wide-character interface, whatever its code page; files, pipes and every
// stream on other systems get the UTF-8 bytes. False when the stream did not take all of it.
bool write_utf8(StandardStream stream, std::string_view text);

// One UTF-8 line and its line break on standard output, in one write; false as above.
bool write_stdout_line(std::string_view line);

} // namespace tavelin::platform
