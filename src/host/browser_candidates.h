#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where the system browser is looked for. Kept free of Qt so that the Windows list and its search
// build with any Windows compiler and run under Wine in the cross-build tests.
namespace tavelin {

struct BrowserCandidate
{
    std::string kind; // "edge" or "chrome"
    std::string path; // UTF-8

    bool operator==(const BrowserCandidate &) const = default;
};

using PathExists = std::function<bool(const std::string &path)>;

// Edge in the 32-bit program folder first, then the 64-bit one; Chrome the other way round.
std::vector<BrowserCandidate> windows_browser_candidates();
// Edge (both channels' launchers), then Google Chrome, then Chromium.
std::vector<BrowserCandidate> linux_browser_candidates();
// The executables inside the application bundles: Edge, then Google Chrome, then Chromium.
std::vector<BrowserCandidate> macos_browser_candidates();
// The list of the system this program was built for.
std::vector<BrowserCandidate> host_browser_candidates();

// True when a file or a folder of that name exists.
bool path_exists(const std::string &path);

// The first candidate, in list order, whose path exists.
std::optional<BrowserCandidate> first_present_browser(
    const std::vector<BrowserCandidate> &candidates, const PathExists &exists);

} // namespace tavelin
