#pragma once

#include <string>
#include <vector>

// Builds a CreateProcessW command line that CommandLineToArgvW (and the C runtime) splits back into
// exactly the given arguments.
namespace tavelin::cdp::win {

// One argument, quoted only when needed; backslashes are doubled only where they precede a quote.
std::wstring quote_argument(const std::wstring &argument);
// The program path always in quotes (it cannot contain one), then each argument.
std::wstring build_command_line(const std::wstring &program, const std::vector<std::wstring> &arguments);

} // namespace tavelin::cdp::win
