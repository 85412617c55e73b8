#pragma once

#include <atomic>

namespace tavelin {

// The operator's request to stop after the item in progress. Every member is one lock-free atomic
// operation, so it may be called from a signal handler, a Windows Ctrl+C handler or another thread.
// A run reads it only between items and before the first, never in the middle of a wizard; once its
// sign-out has begun it no longer looks, so a request then changes nothing of that run.
class StopRequest final
{
public:
    // True when this call made the request, false when it had been made before.
    bool request() noexcept;
    bool requested() const noexcept;

    // Asks to end at once instead (a second Ctrl+C): the browser is ended whatever it is doing and the
    // run leaves through its usual clean-up, without signing out. Implies request().
    void abandon() noexcept;
    bool abandoned() const noexcept;

    // True once after the request, for whoever is to log that it was heard.
    bool take_announcement() noexcept;

    // Ready for another run.
    void reset() noexcept;

private:
    enum State : int { Open, Requested, Announced };

    std::atomic<int> m_state { Open };
    std::atomic<bool> m_abandoned { false };
    static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
};

} // namespace tavelin
