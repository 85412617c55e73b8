#include "cdp/win/command_line.h"

namespace tavelin::cdp::win {

std::wstring quote_argument(const std::wstring &argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;

    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            quoted.append(backslashes * 2 + 1, L'\\');
        else
            quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // Backslashes before the closing quote would escape it.
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::wstring build_command_line(const std::wstring &program, const std::vector<std::wstring> &arguments)
{
    // argv[0] is split by simpler rules: everything up to the next quote, no escapes.
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring &argument : arguments) {
        line.push_back(L' ');
        line += quote_argument(argument);
    }
    return line;
}

} // namespace tavelin::cdp::win
