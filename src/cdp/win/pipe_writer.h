#pragma once

#include "cdp/browser_process.h"
#include "cdp/win/unique_handle.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tavelin::cdp::win {

// Our writing end of the command pipe, written by a thread of its own so that a write can give up
// at its deadline: anonymous pipes have no overlapped I/O, and a blocking WriteFile never times out.
class PipeWriter final
{
public:
    explicit PipeWriter(UniqueHandle pipe);
    ~PipeWriter(); // the browser must be gone by now, so that a blocked write has ended
    PipeWriter(const PipeWriter &) = delete;
    PipeWriter &operator=(const PipeWriter &) = delete;

    // Any time-out counts as midway: a blocked WriteFile may already have put part of it in the pipe.
    WriteResult write(
        const char *data, std::size_t size, std::optional<std::chrono::steady_clock::time_point> deadline);
    // Closes our end, which the browser sees as end of pipe; after a blocked write, once it has ended.
    void close();

private:
    void run();
    void write_pending(std::unique_lock<std::mutex> &lock);

    std::mutex mutex_;
    std::condition_variable changed_;
    UniqueHandle pipe_;
    std::string pending_; // a copy: a write that timed out may still be reading it
    bool busy_ = false;
    bool failed_ = false;
    bool close_requested_ = false;
    bool stop_ = false;
    UniqueHandle thread_handle_; // for CancelSynchronousIo
    std::thread thread_;
};

} // namespace tavelin::cdp::win
