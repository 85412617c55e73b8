#pragma once

namespace tavelin::platform {

// Called for each interrupt with how many have come so far (1 for the first). It runs in a signal
// handler, or on Windows in the thread the terminal starts for its handler, so it may do no more than
// lock-free atomic operations.
using InterruptCallback = void (*)(int count) noexcept;

// While it lives, the interrupts the operator gives from the terminal reach `callback` instead of
// ending the process: SIGINT (Ctrl+C) on POSIX systems, the terminal's Ctrl+C and Ctrl+Break on
// Windows. Destroying it puts back what was there before. One at a time.
class InterruptHandler final
{
public:
    explicit InterruptHandler(InterruptCallback callback);
    ~InterruptHandler();
    InterruptHandler(const InterruptHandler &) = delete;
    InterruptHandler &operator=(const InterruptHandler &) = delete;
};

} // namespace tavelin::platform
