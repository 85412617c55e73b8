#pragma once

#include <windows.h>

#include <string>

// UTF-8 of a wide string, up to its first NUL, for the test programs' output and files.
inline std::string utf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

inline std::string utf8(const std::wstring &text)
{
    return utf8(text.c_str());
}
