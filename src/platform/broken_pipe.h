#pragma once

namespace tavelin::platform {

// A reader that goes away (`tavelin-cli … | head -5`) makes the next write fail instead of ending the
// process at once with SIGPIPE, so that the run can still stop cleanly. Nothing on Windows.
void ignore_broken_pipe();

} // namespace tavelin::platform
