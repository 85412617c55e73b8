#pragma once

#include <functional>

#include <QString>

#include "automation/page.h"
#include "console/progress_log.h"
#include "items/registration_item.h"

namespace tavelin {

// What the wizard tells its caller on the way.
struct WizardEvents
{
    // The FTP details went to the console, which may hold the destination from then on.
    std::function<void()> details_submitted;
    // A step is failing after the console raised an alert on that wizard page: its text (as the log
    // shows page text) is the likely cause. Called before the failure travels on.
    std::function<void(const QString &alert)> failed_after_alert;
};

// Walks the console's add-destination wizard once for `item`, from the address book back to the
// address book. Its port is a number or a text of an optional sign and digits.
// An alert from a page the wizard's last click led to, once the address book is back, fails the
// wizard with the console's text: the console refused what it was sent. Notices of the address
// book itself do not count.
void add_ftp_recipient(const automation::FrameReference &work_frame, ProgressLog &log, const RegistrationItem &item,
    const WizardEvents &events = {});

// Types `value` into the field, reads it back and fails unless the console kept it (blanks at either
// end aside). The two password labels keep their values out of the failure message.
void fill_and_verify(
    const automation::ElementReference &locator, const QString &value, ProgressLog &log, const QString &label);

} // namespace tavelin
