#pragma once

#include <string>
#include <vector>

#include <QString>

#include "cdp/launch_options.h"

namespace tavelin::cdp {

// The browser's command line without the executable and without the platform's pipe flags.
std::vector<std::string> launch_arguments(const std::string &profile_dir, bool headless, const LaunchOptions &options);

// Our plain message for a decisive line the browser printed on standard error, or empty.
QString classify_browser_stderr(const std::string &text);

} // namespace tavelin::cdp
