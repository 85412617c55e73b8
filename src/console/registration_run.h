#pragma once

#include <functional>
#include <memory>

#include "automation/browser.h"
#include "console/progress_log.h"
#include "console/registration_request.h"
#include "console/run_progress.h"
#include "console/sign_in.h"
#include "host/system_browser.h"

namespace tavelin {

// Starts the browser-automation facility; stopping it (or destroying it) ends every browser it launched.
using AutomationStarter = std::function<std::unique_ptr<automation::Automation>()>;
// Finds the browser to drive; find_system_browser in the product.
using BrowserLocator = std::function<BrowserChoice()>;

// One registration run against one printer: sign in, register every item in order with a refresh
// after each, sign out. Raises on failure; the facility is stopped on every way out. An empty list
// and a missing browser fail before the facility starts. `progress` learns how far each item got,
// and whether a failed sign-in left the console signed out; it is asked before each item whether the
// operator asked to stop, and the run then ends there with its usual sign-out.
void run_register(const AutomationStarter &start_automation, const BrowserLocator &locate_browser,
    const RegistrationRequest &request, ProgressLog &log, RunProgress &progress);

// The same steps without the items: sign in, wait for the address book, sign out.
void run_check(const AutomationStarter &start_automation, const BrowserLocator &locate_browser, const SignIn &sign_in,
    bool headful, ProgressLog &log, RunProgress &progress);

} // namespace tavelin
