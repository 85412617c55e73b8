/*
 * Launches browsers into a list and later closes or kills them through it. Nothing leaves the
 * list, so references from launch() stay valid until this object is destroyed.
 */
#include "cdp/cdp_automation.h"

#include "cdp/page_script_source.h"

namespace tavelin::cdp {

CdpAutomation::CdpAutomation(LaunchOptions options)
    : m_options(std::move(options))
{ }

CdpAutomation::~CdpAutomation()
{
    stop();
}

automation::Browser &CdpAutomation::launch(const QString &executable_path, bool headless)
{
    const QString source
        = m_options.page_script_source.isEmpty() ? builtin_page_script_source() : m_options.page_script_source;
    m_browsers.push_back(CdpBrowser::launch(executable_path, headless, m_options, source));
    return *m_browsers.back();
}

void CdpAutomation::stop() noexcept
{
    for (const auto &browser : m_browsers) {
        // Caught per browser, so one failing close does not keep the later ones from closing.
        try {
            browser->close();
        } catch (...) { }
    }
}

void CdpAutomation::end_browsers_now() noexcept
{
    for (const auto &browser : m_browsers)
        browser->end_now();
}

} // namespace tavelin::cdp
