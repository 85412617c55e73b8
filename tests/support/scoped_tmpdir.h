#pragma once

#include <optional>
#include <string>

#include <stdlib.h>

namespace tavelin::test {

// TMPDIR set to `path` for the scope, then restored (or unset again).
class ScopedTmpdir final
{
public:
    explicit ScopedTmpdir(const std::string &path)
    {
        if (const char *saved = std::getenv("TMPDIR"))
            m_saved = saved;
        ::setenv("TMPDIR", path.c_str(), 1);
    }
    ~ScopedTmpdir()
    {
        if (m_saved)
            ::setenv("TMPDIR", m_saved->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    ScopedTmpdir(const ScopedTmpdir &) = delete;
    ScopedTmpdir &operator=(const ScopedTmpdir &) = delete;

private:
    std::optional<std::string> m_saved;
};

} // namespace tavelin::test
