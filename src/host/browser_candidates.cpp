#include "host/browser_candidates.h"

#include <filesystem>
#include <system_error>

namespace tavelin {

std::vector<BrowserCandidate> windows_browser_candidates()
{
    return {
        { "edge", R"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)" },
        { "edge", R"(C:\Program Files\Microsoft\Edge\Application\msedge.exe)" },
        { "chrome", R"(C:\Program Files\Google\Chrome\Application\chrome.exe)" },
        { "chrome", R"(C:\Program Files (x86)\Google\Chrome\Application\chrome.exe)" },
    };
}

std::vector<BrowserCandidate> linux_browser_candidates()
{
    return {
        { "edge", "/usr/bin/microsoft-edge" },
        { "edge", "/usr/bin/microsoft-edge-stable" },
        { "chrome", "/usr/bin/google-chrome" },
        { "chrome", "/usr/bin/google-chrome-stable" },
        { "chrome", "/usr/bin/chromium" },
        { "chrome", "/usr/bin/chromium-browser" },
    };
}

std::vector<BrowserCandidate> macos_browser_candidates()
{
    return {
        { "edge", "/Applications/Microsoft Edge.app/Contents/MacOS/Microsoft Edge" },
        { "chrome", "/Applications/Google Chrome.app/Contents/MacOS/Google Chrome" },
        { "chrome", "/Applications/Chromium.app/Contents/MacOS/Chromium" },
    };
}

std::vector<BrowserCandidate> host_browser_candidates()
{
#if defined(_WIN32)
    return windows_browser_candidates();
#elif defined(__APPLE__)
    return macos_browser_candidates();
#else
    return linux_browser_candidates();
#endif
}

bool path_exists(const std::string &path)
{
    // Built from UTF-8 explicitly: a narrow string would be read in the ANSI code page on Windows.
    const std::filesystem::path native(std::u8string(path.begin(), path.end()));
    std::error_code error;
    return std::filesystem::exists(native, error);
}

std::optional<BrowserCandidate> first_present_browser(
    const std::vector<BrowserCandidate> &candidates, const PathExists &exists)
{
    for (const BrowserCandidate &candidate : candidates) {
        if (exists(candidate.path))
            return candidate;
    }
    return std::nullopt;
}

} // namespace tavelin
