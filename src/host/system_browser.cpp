#include "host/system_browser.h"

#include "host/browser_candidates.h"

namespace tavelin {

BrowserChoice find_system_browser()
{
    const auto present = first_present_browser(host_browser_candidates(), path_exists);
    if (!present)
        return {};
    return { QString::fromStdString(present->kind), QString::fromStdString(present->path) };
}

} // namespace tavelin
