/*
 * Checks read_items_file against files it accepts and paths it has to refuse. The tests build
 * their files in a temporary directory through write() and look at both parts of the result: bytes
 * carries the content on success, problem carries the reason on failure, and the other part stays
 * empty.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "items/items_file.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

// The bytes reach the disk when the local QFile closes on return, so the path can be read straight
// away. The caller's directory must outlive the path, because QTemporaryDir removes its files when
// destroyed.
QString write(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'a'));
    return path;
}

TEST(ItemsFile, ReadsARegularFileUpToTheLimit)
{
    QTemporaryDir dir;
    const ItemsFile small = read_items_file(write(dir, QStringLiteral("small.csv"), 3));
    EXPECT_EQ(small.bytes, QByteArray("aaa"));
    EXPECT_TRUE(small.problem.isEmpty());
    // The limit itself is still accepted; the next test writes one byte more and gets the "too
    // big" reason.
    const ItemsFile full = read_items_file(write(dir, QStringLiteral("full.csv"), items_file_limit));
    EXPECT_EQ(full.bytes.size(), items_file_limit);
    EXPECT_TRUE(full.problem.isEmpty());
}

// The system's reasons in Korean, whatever language the system speaks, after the file's name.
TEST(ItemsFile, SaysWhyItCannotBeReadInKorean)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("없는.csv"));
    const QString big = write(dir, QStringLiteral("big.csv"), items_file_limit + 1);
    const QString loop = dir.filePath(QStringLiteral("loop.csv"));
    // A link that names itself can never be resolved, so opening it ends in the system's "too many
    // links" error.
    ASSERT_TRUE(QFile::link(loop, loop));
    // 300 letters and ".csv" give a 304-byte name, above the 255 bytes Linux file systems commonly
    // allow.
    const QString long_name = dir.filePath(QString(300, u'a') + QStringLiteral(".csv"));
    // /dev/zero supplies bytes without end, so it has to be refused for its kind.
    std::vector<std::pair<QString, QString>> cases = {
        { missing, QStringLiteral("CSV 파일을 열 수 없습니다 (파일이 없습니다)") },
        { missing + QStringLiteral("/x"), QStringLiteral("CSV 파일을 열 수 없습니다 (파일이 없습니다)") },
        { dir.path(), QStringLiteral("CSV 파일을 열 수 없습니다 (일반 파일이 아닙니다)") },
        { QStringLiteral("/dev/zero"), QStringLiteral("CSV 파일을 열 수 없습니다 (일반 파일이 아닙니다)") },
        { loop, QStringLiteral("CSV 파일을 열 수 없습니다 (링크가 너무 여러 번 이어집니다)") },
        { long_name, QStringLiteral("CSV 파일을 열 수 없습니다 (경로가 너무 깁니다)") },
        { big, QStringLiteral("CSV 파일이 너무 큽니다 (10 MB까지 읽습니다)") },
    };
    if (::geteuid() != 0) { // root reads every file
        const QString locked = write(dir, QStringLiteral("locked.csv"), 3);
        // Leaves the owner the write bit alone, so opening for reading is denied.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        cases.emplace_back(locked, QStringLiteral("CSV 파일을 열 수 없습니다 (읽기 권한이 없습니다)"));
    }
    for (const auto &[path, problem] : cases) {
        const ItemsFile file = read_items_file(path);
        EXPECT_EQ(file.problem.what, problem) << path.toStdString();
        EXPECT_EQ(file.problem.text(path), path + QStringLiteral(": ") + problem);
        EXPECT_TRUE(file.bytes.isEmpty()) << path.toStdString();
    }
}

} // namespace
} // namespace tavelin
