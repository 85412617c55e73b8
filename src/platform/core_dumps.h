#pragma once

namespace tavelin::platform {

// Turns core dumps of this process off, before any password is read: a core taken mid-run would
// hold the administrator and FTP passwords. The browser inherits the zero core size. Does nothing
// on Windows, where the system writes crash dumps only where an administrator has configured them.
void disable_core_dumps();

} // namespace tavelin::platform
