#include "cdp/win/win_error.h"

#include "cdp/win/wide_string.h"

#include <windows.h>

namespace tavelin::cdp::win {

std::string describe_error(const std::string &what, unsigned long code)
{
    // The system's own language first (the message is Korean on a Korean Windows), English if it has none.
    wchar_t *text = nullptr;
    DWORD length = 0;
    for (const DWORD language : { DWORD(0), static_cast<DWORD>(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) }) {
        length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
            nullptr, code, language, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
        if (length > 0)
            break;
    }
    std::string system_text;
    if (length > 0 && text != nullptr)
        system_text = to_utf8(std::wstring_view(text, length));
    LocalFree(text);
    while (!system_text.empty() && (system_text.back() == ' ' || system_text.back() == '.'))
        system_text.pop_back();
    std::string message = what + " 실패";
    if (!system_text.empty())
        message += ": " + system_text;
    message += " (오류 " + std::to_string(code) + ")";
    return message;
}

std::string describe_last_error(const std::string &what)
{
    return describe_error(what, GetLastError());
}

} // namespace tavelin::cdp::win
