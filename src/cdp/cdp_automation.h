#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "automation/browser.h"
#include "cdp/cdp_browser.h"
#include "cdp/launch_options.h"

namespace tavelin::cdp {

// The facility scope: every browser it launched ends when it stops or is destroyed.
class CdpAutomation final : public automation::Automation
{
public:
    explicit CdpAutomation(LaunchOptions options = {});
    ~CdpAutomation() override;
    CdpAutomation(const CdpAutomation &) = delete;
    CdpAutomation &operator=(const CdpAutomation &) = delete;

    automation::Browser &launch(const QString &executable_path, bool headless) override;
    void stop() noexcept override;
    // Ends every browser at once (CdpBrowser::end_now); stop() still cleans up after them.
    void end_browsers_now() noexcept;

    static const char *app_name() { return "tavelin"; }

private:
    LaunchOptions m_options;
    std::vector<std::unique_ptr<CdpBrowser>> m_browsers;
};

} // namespace tavelin::cdp

namespace tavelin {
// The product's facility, with the product's settings; `idle_hook` runs while the engine waits
// (LaunchOptions::idle_hook), `notice` hears the engine's lines for the run's log (LaunchOptions::notice).
std::unique_ptr<cdp::CdpAutomation> start_automation(
    std::function<void()> idle_hook = {}, std::function<void(const QString &)> notice = {});
} // namespace tavelin
