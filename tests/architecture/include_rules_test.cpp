/*
 * Scans the project's source text for #include lines and fails when a folder reaches for a layer
 * it may not use. One table gives the folders open to each folder, includes_in supplies the
 * includes with file and line, and the tests hold the two against each other. Offenders are
 * collected and compared with an empty list, so a failing run names them together. Another test
 * keeps the table in step with the folders on disk, and the last one keeps the simulator apart
 * from the folders it lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

// The layers' include rules, read off the sources themselves: a folder includes only the folders
// below it (ARCHITECTURE.md draws them), and only the window's folders see the widgets.
namespace {

namespace fs = std::filesystem;

// The build has to define this macro as the directory that holds src and tools.
const fs::path source_root = TAVELIN_SOURCE_DIR;

// Folder -> the folders of src/ it may include.
const std::map<std::string, std::set<std::string>> allowed = {
    { "platform", { "platform" } },
    { "items", { "items" } },
    { "host", { "host", "platform" } },
    { "console", { "console", "automation", "items", "host", "platform" } },
    { "automation", { "automation" } },
    { "cdp", { "cdp", "automation" } },
    { "run", { "run", "automation", "cdp", "console", "items", "platform", "host" } },
    { "ui", { "ui", "automation", "console", "items", "platform", "host" } },
    { "app", { "app", "automation", "ui", "run", "console", "items", "platform", "host" } },
    { "cli", { "cli", "automation", "run", "console", "items", "platform", "host" } },
};
const std::set<std::string> widget_folders = { "ui", "app" };

struct Include
{
    fs::path file;
    int line = 0;
    // Keeps the opening delimiter and drops the closing one: `#include <QLabel>` is held as
    // `<QLabel`. The tests tell quoted from angle-bracket includes by that first character and
    // strip it with substr(1).
    std::string target;
};

std::vector<Include> includes_in(const fs::path &folder)
{
    // Lines are matched without a preprocessor: an include under an #if counts too, while one
    // commented out with // does not, since only blanks may come before the #.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    for (const auto &listed : fs::recursive_directory_iterator(folder)) {
        const std::string extension = listed.path().extension().string();
        if (!listed.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        std::ifstream in(listed.path());
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            std::smatch match;
            if (std::regex_search(text, match, include))
                found.push_back({ listed.path(), number, match[1].str() + match[2].str() });
        }
    }
    return found;
}

// The whole target must match, so `<QLabel` and `<QtWidgets/QLabel` do and `<QString` does not.
// The class names are listed by hand; when a new widget header comes into use, it has to be added
// here for the rule to reach it.
bool is_widgets_header(const std::string &target)
{
    static const std::regex widgets(
        R"(^<(QtWidgets/.*|Q(Abstract(Button|ItemView|ScrollArea|Spin\w*)|Action|Application|)"
        R"(BoxLayout|CheckBox|ComboBox|Dialog\w*|FileDialog|Frame|GridLayout|GroupBox|)"
        R"(HBoxLayout|HeaderView|Label|Layout|LineEdit|MainWindow|Menu\w*|MessageBox|)"
        R"(PlainTextEdit|ProgressBar|PushButton|RadioButton|ScrollArea|ScrollBar|SizePolicy|)"
        R"(Splitter|StatusBar|Style\w*|Table\w*|TextEdit|ToolBar|ToolButton|ToolTip|)"
        R"(VBoxLayout|Widget\w*))$)");
    return std::regex_match(target, widgets);
}

std::string where(const Include &include)
{
    return fs::relative(include.file, source_root).string() + ":" + std::to_string(include.line) + " includes "
        + include.target;
}

TEST(IncludeRules, EachFolderIncludesOnlyTheLayersBelowItAndOnlyTheWindowSeesWidgets)
{
    std::vector<std::string> broken;
    for (const auto &[folder, may_include] : allowed) {
        for (const Include &include : includes_in(source_root / "src" / folder)) {
            // A header in angle brackets belongs to no layer of src/, so the widget rule is the
            // only one it has to meet.
            if (include.target[0] == '<') {
                if (is_widgets_header(include.target) && !widget_folders.count(folder))
                    broken.push_back(where(include));
                continue;
            }
            const std::string path = include.target.substr(1);
            const auto slash = path.find('/');
            if (slash == std::string::npos)
                continue; // a header beside the file
            // For `"cdp/x.h"` included from ui, the target folder is cdp; it is listed in
            // `allowed` but not in ui's set, so the include is reported.
            const std::string target_folder = path.substr(0, slash);
            if (!allowed.count(target_folder))
                continue; // not a folder of src/ (a tool's, a generated header's)
            if (!may_include.count(target_folder))
                broken.push_back(where(include));
        }
    }
    EXPECT_EQ(broken, std::vector<std::string> {});
}

TEST(IncludeRules, EveryFolderOfTheSourcesHasItsRules)
{
    // The layer test walks just the folders named in `allowed`, so a new folder without an entry
    // would go unchecked if this did not fail.
    for (const auto &listed : fs::directory_iterator(source_root / "src")) {
        if (listed.is_directory()) {
            EXPECT_TRUE(allowed.count(listed.path().filename().string())) << listed.path().filename();
        }
    }
}

TEST(IncludeRules, TheSimulatorStandsApartFromTheProduct)
{
    std::vector<std::string> broken;
    for (const Include &include : includes_in(source_root / "tools" / "console-sim")) {
        const std::string path = include.target.substr(1);
        const auto slash = path.find('/');
        // The simulator may include its own headers and libraries; a quoted path that starts with
        // a folder listed in `allowed` counts as reaching into the product.
        if (include.target[0] == '"' && slash != std::string::npos && allowed.count(path.substr(0, slash)))
            broken.push_back(where(include));
    }
    EXPECT_EQ(broken, std::vector<std::string> {});
}

} // namespace
