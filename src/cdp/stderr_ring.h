#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <QString>

namespace tavelin::cdp {

// The latest output of the browser's standard error, kept for failure messages.
class StderrRing final
{
public:
    static constexpr std::size_t capacity = 64 * 1024;

    void append(const char *data, std::size_t size);
    void mark_eof();
    bool wait_eof(std::chrono::milliseconds timeout);
    std::string text() const;
    // The last `max_lines` non-empty lines, joined by line breaks.
    QString tail(int max_lines = 20) const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_eof_signal;
    std::string m_text;
    bool m_eof = false;
};

} // namespace tavelin::cdp
