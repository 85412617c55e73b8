#pragma once

#include <cstdint>

namespace tavelin::sim {

// Lets the simulator rebind a port still in TIME_WAIT, but never share a port another process
// listens on (cpp-httplib's default allows that through SO_REUSEPORT).
void set_exclusive_listen_options(std::uintptr_t socket_handle);

} // namespace tavelin::sim
