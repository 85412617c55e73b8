#pragma once

namespace tavelin::platform {

// Switches the Windows terminal to UTF-8 output (and input) so that Korean text and the ✅ ❌ marks
// written as UTF-8 bytes show correctly. Does nothing on other systems, whose terminals are UTF-8.
void enable_utf8_terminal();

} // namespace tavelin::platform
