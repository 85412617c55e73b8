/*
 * Checks which browser is picked on Windows and how a log line is laid out. The candidate list is
 * fixed, and first_present_browser() takes the test for presence as a callback, so the choice can
 * be tried with made-up sets of paths on a system that has none of them. path_exists() is tried on
 * real paths, and format_log_line() with given times.
 */
#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "console/log_line.h"
#include "host/browser_candidates.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

// Raw strings keep the backslashes as they are; the bracket after x86 does not end one, since only
// a bracket followed by a quote does.
const std::string edge_x86 = R"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)";
const std::string edge_64 = R"(C:\Program Files\Microsoft\Edge\Application\msedge.exe)";
const std::string chrome_64 = R"(C:\Program Files\Google\Chrome\Application\chrome.exe)";
const std::string chrome_x86 = R"(C:\Program Files (x86)\Google\Chrome\Application\chrome.exe)";

TEST(BrowserCandidates, WindowsListIsExactlyTheFourPathsInOrder)
{
    EXPECT_EQ(windows_browser_candidates(),
        (std::vector<BrowserCandidate> {
            { "edge", edge_x86 }, { "edge", edge_64 }, { "chrome", chrome_64 }, { "chrome", chrome_x86 } }));
}

TEST(BrowserCandidates, FirstPresentWins)
{
    struct Case
    {
        // A set has no order of its own, so the choice follows the candidate list: with both Edge
        // paths present, the x86 one wins however the case is written.
        std::set<std::string> present;
        std::optional<BrowserCandidate> chosen;
    };
    const std::vector<Case> cases = {
        { { edge_64, edge_x86 }, BrowserCandidate { "edge", edge_x86 } },
        { { chrome_x86, chrome_64 }, BrowserCandidate { "chrome", chrome_64 } },
        { { chrome_64, edge_64 }, BrowserCandidate { "edge", edge_64 } },
        { { chrome_x86 }, BrowserCandidate { "chrome", chrome_x86 } },
        { { R"(C:\Users\me\AppData\Local\Google\Chrome\Application\chrome.exe)" }, std::nullopt },
        { {}, std::nullopt },
    };
    for (const Case &c : cases) {
        std::vector<std::string> asked;
        const auto chosen = first_present_browser(windows_browser_candidates(), [&](const std::string &path) {
            asked.push_back(path);
            return c.present.count(path) > 0;
        });
        EXPECT_EQ(chosen, c.chosen);
        if (!chosen) {
            // None may be given up on before all four candidates were asked about.
            EXPECT_EQ(asked.size(), 4u);
        }
    }
}

TEST(BrowserCandidates, AFileOrAFolderCountsAsPresent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = QDir(dir.path()).filePath(QStringLiteral("브라우저")).toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    EXPECT_TRUE(path_exists(folder));
    EXPECT_TRUE(path_exists("/bin/sh"));
    EXPECT_FALSE(path_exists(folder + "/msedge.exe"));
    EXPECT_FALSE(path_exists(edge_x86));
}

TEST(LogLine, TimeInBracketsThenTheMessageUnchanged)
{
    // Hours, minutes and seconds are padded to two digits, and the second line of a message gets
    // no time of its own.
    EXPECT_EQ(format_log_line(QStringLiteral("접속: ✅ ❌ →\n둘째 줄"), QTime(9, 5, 7)),
        QStringLiteral("[09:05:07] 접속: ✅ ❌ →\n둘째 줄"));
    EXPECT_EQ(format_log_line(QString(), QTime(23, 59, 59)), QStringLiteral("[23:59:59] "));
    // Without a time argument the value cannot be foreseen, so only its shape is checked.
    EXPECT_TRUE(
        format_log_line(QStringLiteral("x")).contains(QRegularExpression(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\] x$)"))));
}

} // namespace
} // namespace tavelin
