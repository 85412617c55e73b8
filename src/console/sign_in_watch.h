#pragma once

#include "automation/page.h"
#include "console/console_alerts.h"

namespace tavelin {

// Watches the console right after the sign-in form went off from the document that `submitted`
// marks.
// Returns once it shows itself signed in ("장치 관리" in the work frame, or "로그아웃" in the header),
// or after a few looks without an answer, since a slow console must not be cut short. Raises
// SignInRefused once a document the submit led to shows the console signed out (the sign-in form,
// or "로그인" in the header) at a look and again 2 s later with no "장치 관리" in between, with the
// first alert the console raised since the submit.
void watch_sign_in(automation::Page &page, automation::DocumentId form_document, DialogMark submitted);

} // namespace tavelin
