#pragma once

#include <functional>

#include "cdp/cdp_automation.h"
#include "cdp/cdp_browser.h"
#include "cdp/launch_options.h"

namespace tavelin::test {

// The engine's settings for a browser that a test or a benchmark starts itself: the product's own,
// except that the browser resolves no host but loopback and uses no proxy, so that it reaches nothing
// beyond 127.0.0.1. `idle_hook` as the window installs it; a shorter limit for runs meant to wait one out.
cdp::LaunchOptions isolated_launch_options(
    std::function<void()> idle_hook = {}, int default_timeout_ms = cdp::LaunchOptions {}.default_timeout_ms);

// Launches the test machine's Chromium through `engine`, headless unless told otherwise.
cdp::CdpBrowser &launch_test_browser(cdp::CdpAutomation &engine, bool headless = true);

} // namespace tavelin::test
