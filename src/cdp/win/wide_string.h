#pragma once

#include <string>
#include <string_view>

// UTF-8 <-> UTF-16 for the W APIs. Invalid input becomes U+FFFD rather than failing.
namespace tavelin::cdp::win {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

} // namespace tavelin::cdp::win
