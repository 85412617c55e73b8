/*
 * Runs blocking pipe writes on a worker thread, so that the caller can stop waiting at a deadline.
 * write() copies the data, sets busy_ and waits; the worker writes it and clears busy_. One mutex
 * guards the shared state, and one condition variable signals changes in both directions.
 */
#include "cdp/win/pipe_writer.h"

#include <algorithm>

namespace tavelin::cdp::win {

PipeWriter::PipeWriter(UniqueHandle pipe)
    : pipe_(std::move(pipe))
{
    std::unique_lock lock(mutex_);
    thread_ = std::thread([this] { run(); });
    // The wait releases the mutex, which lets run() start and publish its handle.
    changed_.wait(lock, [this] { return thread_handle_.valid() || stop_; });
}

PipeWriter::~PipeWriter()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        if (busy_ && thread_handle_)
            CancelSynchronousIo(thread_handle_.get());
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void PipeWriter::run()
{
    std::unique_lock lock(mutex_);
    HANDLE self = nullptr;
    // GetCurrentThread returns a pudo-handle that means whichever thread uses it, so other threads
    // need a real duplicate.
    if (!DuplicateHandle(
            GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE, DUPLICATE_SAME_ACCESS))
        self = nullptr;
    thread_handle_.reset(self);
    if (!self)
        stop_ = true; // without its handle the thread could not be told to give up: write nothing
    changed_.notify_all();
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || busy_ || (close_requested_ && pipe_); });
        if (busy_)
            write_pending(lock);
        // Comes after the pending write, so close() never pulls the pipe from under it.
        if (close_requested_ && !busy_)
            pipe_.reset();
        if (stop_)
            break;
    }
    pipe_.reset();
}

void PipeWriter::write_pending(std::unique_lock<std::mutex> &lock)
{
    const HANDLE pipe = pipe_.get();
    std::size_t done = 0;
    bool ok = pipe != nullptr;
    while (ok && done < pending_.size()) {
        // At most 1 MiB a call: 2.5 MiB goes out as 1, 1 and 0.5.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(pending_.size() - done, 1u << 20));
        const char *data = pending_.data() + done;
        DWORD written = 0;
        // Unlocked so that write() can time out meanwhile; pending_ stays untouched because busy_
        // turns new writes away.
        lock.unlock();
        ok = WriteFile(pipe, data, chunk, &written, nullptr) != FALSE; // ERROR_NO_DATA: the browser end is gone
        lock.lock();
        done += written;
    }
    failed_ = failed_ || !ok;
    busy_ = false;
    changed_.notify_all();
}

WriteResult PipeWriter::write(
    const char *data, std::size_t size, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    std::unique_lock lock(mutex_);
    if (failed_ || busy_ || stop_ || close_requested_ || !pipe_)
        return WriteResult::pipe_gone;
    pending_.assign(data, size);
    busy_ = true;
    changed_.notify_all();
    auto idle = [this] { return !busy_; };
    if (!deadline)
        changed_.wait(lock, idle);
    else if (!changed_.wait_until(lock, *deadline, idle))
        return WriteResult::timed_out_midway;
    return failed_ ? WriteResult::pipe_gone : WriteResult::written;
}

void PipeWriter::close()
{
    {
        std::lock_guard lock(mutex_);
        close_requested_ = true;
    }
    changed_.notify_all();
}

} // namespace tavelin::cdp::win
