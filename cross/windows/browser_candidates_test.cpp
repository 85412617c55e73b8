#include "host/browser_candidates.h"

#include "test_support.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace tavelin::wintest {
namespace {

namespace fs = std::filesystem;

// Creates files under C:\Program Files*, so only in the throw-away Wine prefix of the test run.
TEST(BrowserCandidates, StandardInstallPathsInOrder)
{
    if (!running_under_wine())
        GTEST_SKIP() << "writes into Program Files: runs only in a throw-away Wine prefix";
    const std::string edge_x86 = R"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)";
    const std::string edge_x64 = R"(C:\Program Files\Microsoft\Edge\Application\msedge.exe)";
    const std::string chrome_x64 = R"(C:\Program Files\Google\Chrome\Application\chrome.exe)";
    const std::string chrome_x86 = R"(C:\Program Files (x86)\Google\Chrome\Application\chrome.exe)";
    const auto find = [] { return first_present_browser(windows_browser_candidates(), path_exists); };
    ASSERT_EQ(find(), std::nullopt) << "the prefix already has a browser";

    // Installed one after another, each step must change the choice.
    const struct
    {
        std::string install;
        bool as_folder;
        BrowserCandidate expected;
    } steps[] = {
        { chrome_x86, false, { "chrome", chrome_x86 } },
        { chrome_x64, false, { "chrome", chrome_x64 } }, // Chrome: the 64-bit folder first
        { edge_x64, false, { "edge", edge_x64 } }, // Edge before Chrome
        { edge_x86, true, { "edge", edge_x86 } }, // Edge: the 32-bit folder first; a folder counts
    };
    for (const auto &step : steps) {
        const fs::path path(widen(step.install));
        fs::create_directories(path.parent_path());
        if (step.as_folder)
            fs::create_directory(path);
        else
            std::ofstream(path) << "";
        EXPECT_EQ(find(), step.expected) << "after installing " << step.install;
    }
    for (const auto &step : steps)
        fs::remove_all(fs::path(widen(step.install)).parent_path().parent_path()); // ...\Edge, ...\Chrome
    EXPECT_EQ(find(), std::nullopt);
}

} // namespace
} // namespace tavelin::wintest
