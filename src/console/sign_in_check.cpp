#include "sign_in_check.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "console/console_texts.h"

namespace tavelin {

namespace text = console_text;

namespace {

using Clock = std::chrono::steady_clock;

// The three looks share one budget, so that a slow browser cannot stretch the whole look.
class Looks final
{
public:
    explicit Looks(int budget_ms)
        : m_end(Clock::now() + std::chrono::milliseconds(budget_ms))
    { }

    bool shows(const automation::Locator &locator) const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now()).count();
        if (left <= 0)
            return false;
        try {
            locator.wait_for(static_cast<int>(std::min<long long>(left, text::sign_in_probe_ms)));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

private:
    Clock::time_point m_end;
};

} // namespace

bool console_shows_signed_out(automation::Page &page) noexcept
{
    try {
        const Looks looks(text::sign_in_look_ms);
        if (looks.shows(page.locator(text::password_input)))
            return true;
        const automation::FrameLocator header_frame
            = page.frame_locator(automation::ElementQuery::title(text::header_frame_title));
        if (looks.shows(header_frame.get_by_role(text::role_link, text::logout_link)))
            return false;
        return looks.shows(header_frame.get_by_role(text::role_link, text::login_link));
    } catch (...) {
        return false;
    }
}

} // namespace tavelin
