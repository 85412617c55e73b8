/*
 * Checks on a real temporary folder how a report file is judged and written. report_file_problem()
 * gives the verdict without writing, and write_report_file() must reach the same refusals by
 * itself; both return an empty string when all is well. The fixture places an items file in the
 * folder, which the report must never overwrite. The tests compare the folder listing before and
 * after, so a stray or missing file fails them as well as wrong content.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "cli/report_file.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

QByteArray content_of(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool put(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

class ReportFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works in a folder
        // that was not made.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(put(items, "items with passwords"));
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Everything in the folder: a temporary file left behind shows here.
    QStringList folder_contents() const
    {
        // System adds the entries that are neither plain files nor folders, such as FIFOs, devices
        // and dangling links.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }

    // Must stay declared before items, whose initializer calls path() and so needs a finished dir.
    QTemporaryDir dir;
    const QString items = path(QStringLiteral("items.csv"));
};

TEST_F(ReportFile, ReplacesItsOwnFileWholeAndLeavesNothingElse)
{
    const QString report = path(QStringLiteral("보고서.csv"));
    // Asking for the verdict must create nothing: the next line still finds the items file alone.
    EXPECT_EQ(report_file_problem(report, items), QString());
    EXPECT_EQ(folder_contents(), QStringList { QStringLiteral("items.csv") });
    ASSERT_EQ(write_report_file(report, "first", items), QString());
    ASSERT_EQ(write_report_file(report, "second", items), QString());
    EXPECT_EQ(content_of(report), "second");
    EXPECT_EQ(folder_contents().size(), 2);
}

// What the name stands for is judged before the run and again right before the rename; none of it
// is opened, followed or replaced.
TEST_F(ReportFile, RefusesWhatIsNotARegularFileOfOursOrIsTheItemsFile)
{
    // Opening a FIFO for writing normally blocks until a reader comes, so code that opened this
    // one could hang the test.
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = path(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere.csv")), link));
    const QString link_to_items = path(QStringLiteral("items-link.csv"));
    ASSERT_TRUE(QFile::link(items, link_to_items));
    const QString hard_link = path(QStringLiteral("items-hard.csv"));
    // A hard link has its own path and is no symbolic link, so neither comparing paths nor looking
    // for links can tell that it is the items file.
    ASSERT_EQ(::link(QFile::encodeName(items).constData(), QFile::encodeName(hard_link).constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    struct Case
    {
        const char *what;
        QString path;
        // Empty for the link to the items file, so that it is refused for being a link and not for
        // being the same file.
        std::optional<QString> items;
        // An empty reason is contained in any text, so such a case checks only the lead with the
        // path.
        QString reason;
    };
    std::vector<Case> cases = {
        { "a FIFO", fifo, items, QStringLiteral("일반 파일이 아닙니다") },
        { "a folder", path(QStringLiteral("folder")), items, QStringLiteral("일반 파일이 아닙니다") },
        { "a dangling link", link, items, QStringLiteral("링크입니다") },
        { "a link to the items file", link_to_items, std::nullopt, QStringLiteral("링크입니다") },
        { "the items file", items, items, QStringLiteral("--items 파일과 같은 파일입니다") },
        { "the items file by another path", path(QStringLiteral("sub/../items.csv")), items,
            QStringLiteral("--items 파일과 같은 파일입니다") },
        { "a hard link of the items file", hard_link, items, QStringLiteral("--items 파일과 같은 파일입니다") },
        { "the items file reached by a link", items, link_to_items, QStringLiteral("--items 파일과 같은 파일입니다") },
        // The system resolves "nosuchdir/.." and fails; a cleaned path would not.
        { "a folder that does not exist", path(QStringLiteral("nosuchdir/../r.csv")), items, QString() },
        { "no name", QString(), items, QStringLiteral("이름이 비어 있습니다") },
    };
    // Making a device node or giving a file to another user takes root, so other users run without
    // these two cases. Root could write to the foreign file, so its refusal has to come from the
    // owner and not from permissions.
    if (::geteuid() == 0) {
        const QString device = path(QStringLiteral("null-device"));
        ASSERT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
        cases.push_back({ "a character device", device, items, QStringLiteral("일반 파일이 아닙니다") });
        const QString foreign = path(QStringLiteral("foreign.csv"));
        ASSERT_TRUE(put(foreign, "someone else's"));
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 1, 1), 0);
        cases.push_back({ "another user's file", foreign, items, QStringLiteral("다른 사용자의 파일입니다") });
    }
    const QStringList before = folder_contents();
    for (const Case &c : cases) {
        const QString checked = report_file_problem(c.path, c.items);
        // Called although the check has just refused, to show that writing does not rely on an
        // earlier check.
        const QString written = write_report_file(c.path, "report", c.items);
        const QString lead = QStringLiteral("보고서 파일을 쓸 수 없습니다: %1 (").arg(c.path);
        for (const QString &problem : { checked, written }) {
            EXPECT_TRUE(problem.startsWith(lead)) << c.what << ": " << problem.toStdString();
            EXPECT_TRUE(problem.contains(c.reason)) << c.what << ": " << problem.toStdString();
        }
    }
    EXPECT_EQ(folder_contents(), before);
    EXPECT_EQ(content_of(items), "items with passwords");
    // The struct keyword is needed because a function named stat hides the type.
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A full disk: the write or the flush fails with ENOSPC, as /dev/full makes them.
TEST_F(ReportFile, AFailedWriteKeepsTheOldReportAndRemovesTheTemporaryFile)
{
    const QString report = path(QStringLiteral("report.csv"));
    ASSERT_EQ(write_report_file(report, "the old report", items), QString());
    const QStringList before = folder_contents();
    // Stands in for the step that writes the content. It ignores the file it is given and writes
    // to /dev/full, unbuffered so that the write reaches the device at once. An empty string means
    // success; other text ends up in parentheses in the problem.
    const auto full_disk = [](QFile &, const QByteArray &content) {
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return QStringLiteral("cannot open /dev/full");
        return full.write(content) == content.size() && full.flush() ? QString() : full.errorString();
    };
    const QString problem = write_report_file(report, "the new report", items, full_disk);
    EXPECT_EQ(problem, QStringLiteral("보고서 파일을 쓸 수 없습니다: %1 (%2)").arg(report, qt_error_string(ENOSPC)));
    EXPECT_EQ(content_of(report), "the old report");
    EXPECT_EQ(folder_contents(), before);
}

} // namespace
} // namespace tavelin
