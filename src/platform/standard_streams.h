#pragma once

namespace tavelin::platform {

// Gives a standard stream that the program was started without (e.g. `tavelin >&-`) the null
// device. Otherwise the next file or socket the process opens takes its number, and log lines
// meant for standard output end up in it (on X11, in the display connection). Does nothing on
// Windows, whose standard handles are not reused that way.
void keep_standard_streams_open();

// True when standard output and standard error lead to the same file, pipe or terminal (as after
// `2>&1`), so that what goes to one is already seen on the other.
bool standard_streams_share_file();

} // namespace tavelin::platform
