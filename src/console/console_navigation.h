#pragma once

#include <QString>

#include "automation/page.h"
#include "console/progress_log.h"
#include "console/sign_in.h"

namespace tavelin {

// The console's two frames; each reference is resolved anew on every use, so it outlives reloads.
struct ConsoleFrames
{
    automation::FrameReference header_frame;
    automation::FrameReference work_frame;
};

// Opens the console at the printer address, signs in as administrator and opens the address book.
ConsoleFrames console_login_navigate(automation::Page &page, ProgressLog &log, const SignIn &sign_in);

// Waits for the address book's "사용자 추가" link.
void wait_addressbook_ready(const automation::FrameReference &work_frame, ProgressLog &log, int timeout_ms = 25000);

// Refreshes the address book and waits until it says it has completed.
void click_refresh_and_wait(const automation::FrameReference &work_frame, ProgressLog &log);

// Waits for a text containing "완료", or else for the address book to be ready.
void wait_completed_message(const automation::FrameReference &work_frame, ProgressLog &log, int timeout_ms = 25000);

// Signs out; never raises (the console may have signed us out already).
void console_logout(const automation::FrameReference &header_frame, ProgressLog &log);

// Elements of the sign-in that the looks at its outcome check too.
automation::FrameReference console_header_frame(automation::Page &page);
automation::FrameReference console_work_frame(automation::Page &page);
automation::ElementReference device_management_link(const automation::FrameReference &work_frame);
automation::ElementReference sign_in_link(const automation::FrameReference &header_frame);
automation::ElementReference sign_out_link(const automation::FrameReference &header_frame);
automation::ElementReference admin_password_field(automation::Page &page);

// The address book's link that opens the add-destination wizard; the address book is ready once it shows.
automation::ElementQuery add_user_link();

} // namespace tavelin
