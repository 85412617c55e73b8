/*
 * Gives a kernel handle a single owner that closes it when the owner is destroyed or given another
 * handle. Moves pass ownership through release(), which empties the source, and reset(), which
 * first closes what the target held.
 */
#pragma once

#include <windows.h>

namespace tavelin::cdp::win {

// Owns one kernel handle; null and INVALID_HANDLE_VALUE both mean "none".
class UniqueHandle final
{
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle)
        : handle_(handle)
    { }
    UniqueHandle(const UniqueHandle &) = delete;
    UniqueHandle &operator=(const UniqueHandle &) = delete;
    UniqueHandle(UniqueHandle &&other) noexcept
        : handle_(other.release())
    { }
    UniqueHandle &operator=(UniqueHandle &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return valid(); }

    HANDLE release()
    {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    // Must not be given the handle already held: that one is closed first and would then be stored
    // again.
    void reset(HANDLE handle = nullptr)
    {
        if (valid())
            CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

} // namespace tavelin::cdp::win
