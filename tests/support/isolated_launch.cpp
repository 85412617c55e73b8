/*
 * Prepares launch options for test browsers and starts Chromium through a given engine; launching
 * takes no options here, so the caller must apply them to the engine itself.
 */
#include "isolated_launch.h"

#include "local_http_server.h"

namespace tavelin::test {

cdp::LaunchOptions isolated_launch_options(std::function<void()> idle_hook, int default_timeout_ms)
{
    cdp::LaunchOptions options;
    options.test_network_isolation = true;
    options.idle_hook = std::move(idle_hook);
    options.default_timeout_ms = default_timeout_ms;
    return options;
}

cdp::CdpBrowser &launch_test_browser(cdp::CdpAutomation &engine, bool headless)
{
    // A reference cast throws std::bad_cast when the engine's browser is of another type, so there
    // is no null result to check.
    return dynamic_cast<cdp::CdpBrowser &>(engine.launch(chromium_qpath(), headless));
}

} // namespace tavelin::test
