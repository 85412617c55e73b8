#pragma once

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
