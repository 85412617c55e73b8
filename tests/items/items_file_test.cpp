/*
 * Checks a CSV reader whose result carries either the bytes of the file or a message saying why it
 * was refused. Fixture files of an exact size go into a temporary directory that lives as long as
 * the test, so the size limit is probed from both sides.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "items/items_file.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

// The file is flushed and closed when `file` goes out of scope, so the returned path can be read
// at once. It stays valid only while `dir` lives.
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
    EXPECT_EQ(small.problem, QString());
    // The limit is inclusive: exactly items_file_limit bytes are read whole, while one byte more
    // is refused in the next test.
    const ItemsFile full = read_items_file(write(dir, QStringLiteral("full.csv"), items_file_limit));
    EXPECT_EQ(full.bytes.size(), items_file_limit);
    EXPECT_EQ(full.problem, QString());
}

TEST(ItemsFile, SaysWhyItCannotBeRead)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("없는.csv"));
    const QString big = write(dir, QStringLiteral("big.csv"), items_file_limit + 1);
    // A path below a missing file is reported as missing too. /dev/zero can be opened and read
    // without end, so it has to be refused for its kind before any size could be measured.
    const std::vector<std::pair<QString, QString>> cases = {
        { missing, QStringLiteral("CSV 파일을 열 수 없습니다: %1 (파일이 없습니다)").arg(missing) },
        { missing + QStringLiteral("/x"),
            QStringLiteral("CSV 파일을 열 수 없습니다: %1/x (파일이 없습니다)").arg(missing) },
        { dir.path(), QStringLiteral("CSV 파일을 열 수 없습니다: %1 (일반 파일이 아닙니다)").arg(dir.path()) },
        { QStringLiteral("/dev/zero"), QStringLiteral("CSV 파일을 열 수 없습니다: /dev/zero (일반 파일이 아닙니다)") },
        { big, QStringLiteral("CSV 파일이 너무 큽니다: %1 (10 MB까지 읽습니다)").arg(big) },
    };
    for (const auto &[path, problem] : cases) {
        const ItemsFile file = read_items_file(path);
        EXPECT_EQ(file.problem, problem);
        EXPECT_TRUE(file.bytes.isEmpty()) << path.toStdString();
    }
}

} // namespace
} // namespace tavelin
