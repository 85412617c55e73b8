#pragma once

#include <string>
#include <vector>

// The environment a child process of ours starts with. Qt-free, for the POSIX and the Windows spawn.
namespace tavelin::cdp {

// Our own variables that no child may see: the administrator password given to tavelin-cli.
inline constexpr const char *withheld_variables[] = { "TAVELIN_ADMIN_PASSWORD" };

// `inherited` ("NAME=value" variables) without the withheld variables, with each "NAME=value" of
// `settings` replacing that variable or added at the end. The order is kept, so a sorted Windows
// block stays sorted. Names compare without regard to ASCII case, as Windows compares them.
std::vector<std::string> child_environment(
    const std::vector<std::string> &inherited, const std::vector<std::string> &settings = {});
std::vector<std::wstring> child_environment(
    const std::vector<std::wstring> &inherited, const std::vector<std::wstring> &settings = {});

} // namespace tavelin::cdp
