#pragma once

#include <atomic>

#include <QString>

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

    // Asks to end at once instead (a second Ctrl+C, a termination signal): the browser is ended whatever
    // it is doing and the run leaves through its usual clean-up, without signing out. Implies request().
    // `announcement`, when given, is the line that says so (it must outlive every run); it is logged in
    // place of the stop request's own line, which would promise the item's end and a sign-out.
    void abandon(const QString *announcement = nullptr) noexcept;
    bool abandoned() const noexcept;

    // True once after the request, for whoever is to log that it was heard.
    bool take_announcement() noexcept;
    // The abandonment's line once, for whoever is to log it; null when there is none or it was taken.
    const QString *take_abandon_announcement() noexcept;

    // Ready for another run.
    void reset() noexcept;

private:
    enum State : int { Open, Requested, Announced };

    std::atomic<int> m_state { Open };
    std::atomic<bool> m_abandoned { false };
    std::atomic<const QString *> m_abandon_line { nullptr };
    static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free
        && std::atomic<const QString *>::is_always_lock_free);
};

} // namespace tavelin
