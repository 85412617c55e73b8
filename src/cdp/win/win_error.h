#pragma once

#include <string>

namespace tavelin::cdp::win {

// "<what> failed: <system text> (error N)", one line, UTF-8.
std::string describe_error(const std::string &what, unsigned long code);
// The same for GetLastError().
std::string describe_last_error(const std::string &what);

} // namespace tavelin::cdp::win
