#pragma once

#include "automation/page.h"

namespace tavelin {

// Looks once at a console on which opening the address book failed: true when the top document
// still shows the sign-in form, or the header offers "로그인" and not "로그아웃". False when it cannot
// tell. Takes at most about 2 s and never raises.
bool console_shows_signed_out(automation::Page &page) noexcept;

} // namespace tavelin
