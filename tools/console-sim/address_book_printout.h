#pragma once

#include <ostream>
#include <string>

namespace tavelin::sim {

// Prints the entries of a simulator running at host_port (127.0.0.1 or localhost only), passwords
// left out; the exit status for main().
int print_address_book(const std::string &host_port, std::ostream &out, std::ostream &err);

} // namespace tavelin::sim
