/*
 * Decides whether a console shows itself signed out by looking for up to three elements within one
 * time budget. The sign-in form settles it as signed out and the sign-out link as not; when
 * neither is seen, the sign-in link decides. Failures and a spent budget count as not seen, so
 * doubt ends in false.
 */
#include "sign_in_check.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "console/console_navigation.h"

namespace tavelin {

namespace {

using Clock = std::chrono::steady_clock;

// The three looks share one budget, so that a slow browser cannot stretch the whole look.
class Looks final
{
public:
    explicit Looks(int budget_ms)
        : m_end(Clock::now() + std::chrono::milliseconds(budget_ms))
    { }

    bool shows(const automation::ElementReference &element) const
    {
        // Less than a millisecond left is cut to 0 and counts as spent. With 250 ms left the wait
        // is 250 ms, not probe_ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now()).count();
        if (left <= 0)
            return false;
        try {
            element.wait_for_element(static_cast<int>(std::min<long long>(left, probe_ms)));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

private:
    static constexpr int probe_ms = 600;

    Clock::time_point m_end;
};

} // namespace

bool console_shows_signed_out(automation::Page &page) noexcept
{
    // Three full probes of 600 ms take 1800 ms, which leaves 100 ms for the rest.
    constexpr int budget_ms = 1900;

    try {
        const Looks looks(budget_ms);
        if (looks.shows(admin_password_field(page)))
            return true;
        const automation::FrameReference header_frame = console_header_frame(page);
        if (looks.shows(sign_out_link(header_frame)))
            return false;
        return looks.shows(sign_in_link(header_frame));
    } catch (...) {
        return false;
    }
}

} // namespace tavelin
