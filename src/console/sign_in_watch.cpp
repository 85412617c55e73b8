#include "console/sign_in_watch.h"

#include "console/console_navigation.h"
#include "console/console_texts.h"
#include "console/sign_in_refused.h"
#include "console/try_step.h"

namespace tavelin {

namespace {

enum class SignInState { Taken, Refused, Unknown };

// An element that is missing costs the whole probe, so it stays short; a present one answers at once.
constexpr int probe_ms = 250;
// Looks that find neither state before the run goes on to its usual wait for "장치 관리": about 5 s.
constexpr int looks_without_answer = 5;
constexpr int signed_out_for_ms = 2000;

bool shows(const automation::ElementReference &element, int timeout_ms = probe_ms)
{
    return try_step([&] { element.wait_for_element(timeout_ms); });
}

class SignInLook final
{
public:
    SignInLook(automation::Page &page, automation::DocumentId form_document)
        : m_page(page)
        , m_form_document(form_document)
        , m_header(console_header_frame(page))
        , m_device_management(device_management_link(console_work_frame(page)))
    { }

    SignInState look() const
    {
        if (shows(m_device_management) || shows(sign_out_link(m_header)))
            return SignInState::Taken;
        // The form still shown is the one that was submitted until the navigation it caused commits.
        if (m_page.top_document() == m_form_document)
            return SignInState::Unknown;
        if (shows(admin_password_field(m_page)) || shows(sign_in_link(m_header)))
            return SignInState::Refused;
        return SignInState::Unknown;
    }

    // Whether "장치 관리" shows up within the time that makes a signed-out look a lasting one.
    bool taken_meanwhile() const { return shows(m_device_management, signed_out_for_ms); }

private:
    automation::Page &m_page;
    automation::DocumentId m_form_document;
    automation::FrameReference m_header;
    automation::ElementReference m_device_management;
};

} // namespace

void watch_sign_in(automation::Page &page, automation::DocumentId form_document, DialogMark submitted)
{
    const SignInLook sign_in(page, form_document);
    for (int looks = 0; looks < looks_without_answer; ++looks) {
        switch (sign_in.look()) {
        case SignInState::Taken:
            return;
        case SignInState::Refused:
            if (sign_in.taken_meanwhile())
                return;
            if (sign_in.look() == SignInState::Refused)
                throw SignInRefused(console_text::sign_in_refused, first_alert(page, submitted));
            break;
        case SignInState::Unknown:
            break;
        }
    }
}

} // namespace tavelin
