// Whole runs under temporary folders of every length a user or a test harness may have: the
// browser's sockets stay short enough, and each run leaves nothing behind.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e_fixture.h"
#include "process_probe.h"
#include "scoped_tmpdir.h"

namespace tavelin::test {
namespace {

namespace fs = std::filesystem;

// TMPDIR set to a folder whose path is `length` characters long, in the macOS form ("…/T/", with
// its trailing separator) when asked; restored and removed at the end.
class TempDirOfLength final
{
public:
    TempDirOfLength(std::size_t length, bool mac_form)
        : m_base(make_base())
        , m_path(m_base + "/" + std::string(length - m_base.size() - 1 - (mac_form ? 3 : 0), 'd')
              + (mac_form ? "/T/" : ""))
        , m_tmpdir(m_path)
    {
        fs::create_directories(m_path);
    }
    ~TempDirOfLength()
    {
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }
    const std::string &path() const { return m_path; }
    QStringList leftovers() const
    {
        QStringList names;
        for (const auto &entry : fs::recursive_directory_iterator(m_path))
            names << QString::fromStdString(entry.path().string());
        return names;
    }

private:
    static std::string make_base()
    {
        std::string base = "/tmp/tvl-XXXXXX";
        return ::mkdtemp(base.data());
    }

    std::string m_base;
    std::string m_path;
    ScopedTmpdir m_tmpdir;
};

// The browser's temporary folders under /tmp that this process made and did not remove.
QStringList our_browser_temp_folders()
{
    QStringList found;
    const std::string mine = std::to_string(::getpid()) + " ";
    std::error_code code;
    for (const auto &entry : fs::directory_iterator("/tmp", code)) {
        if (entry.path().filename().string().rfind("tavelin-tmp-", 0) == 0
            && read_text(entry.path().string() + "/owner.pid").rfind(mine, 0) == 0)
            found << QString::fromStdString(entry.path().string());
    }
    return found;
}

struct TempFolderCase
{
    const char *what;
    std::size_t length;
    bool mac_form;
};

class TempFolders : public RegistrationE2e, public testing::WithParamInterface<TempFolderCase>
{
};

TEST_P(TempFolders, RegisterTheItemsAndLeaveNothingBehind)
{
    const TempFolderCase &c = GetParam();
    SimProcess sim(quick);
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    const TempDirOfLength temp(c.length, c.mac_form);
    ASSERT_EQ(temp.path().size(), c.length) << temp.path();

    const E2eRun run = run_against(sim.address(), { three_rows()[0] });

    EXPECT_EQ(run.outcome.kind, RunOutcome::Kind::Success) << run.outcome.text.toStdString();
    EXPECT_EQ(sim.state().value(QStringLiteral("entries")).toArray(), QJsonArray { three_entries()[0] });
    EXPECT_EQ(temp.leftovers(), QStringList {});
    EXPECT_EQ(processes_mentioning(temp.path()), std::vector<long> {});
    EXPECT_EQ(our_browser_temp_folders(), QStringList {});
}

INSTANTIATE_TEST_SUITE_P(Lengths, TempFolders,
    testing::Values(TempFolderCase { "Short20", 20, false }, TempFolderCase { "Limit36", 36, false },
        TempFolderCase { "MacOs49WithTrailingSlash", 49, true }, TempFolderCase { "Long120", 120, false }),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
} // namespace tavelin::test
