#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

namespace tavelin::cdp {

// A point in time after which a call gives up; an empty deadline never passes.
class Deadline final
{
public:
    using Clock = std::chrono::steady_clock;

    static Deadline never() { return Deadline(); }
    // A limit of 0 means no limit.
    static Deadline after_ms(int ms)
    {
        Deadline deadline;
        if (ms > 0)
            deadline.m_at = Clock::now() + std::chrono::milliseconds(ms);
        return deadline;
    }

    bool is_infinite() const { return !m_at.has_value(); }
    bool passed() const { return m_at && Clock::now() >= *m_at; }
    std::optional<Clock::time_point> at() const { return m_at; }
    // Rounded up: a deadline that has not passed leaves at least 1 ms, so that a wait cut into
    // slices of what remains never spins on empty ones.
    std::chrono::milliseconds remaining() const
    {
        if (!m_at)
            return std::chrono::milliseconds(-1);
        return std::max(
            std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(*m_at - Clock::now()));
    }
    long remaining_ms() const { return static_cast<long>(remaining().count()); }
    // The earlier of this deadline and `ms` from now.
    Deadline capped_ms(int ms) const
    {
        Deadline other = after_ms(ms);
        if (m_at && (!other.m_at || *m_at < *other.m_at))
            return *this;
        return other;
    }

private:
    std::optional<Clock::time_point> m_at;
};

} // namespace tavelin::cdp
