/*
 * Checks how a failure screenshot is named and stored on disk. The first test gives printer
 * addresses and one fixed time to the naming function alone. The second prepares a folder, saves
 * twice with the same address and time, then inspects names, content and permissions, and ends
 * with a folder path that cannot work.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli/failure_screenshot_file.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

// Hour, minute and second have one digit each, so the expected `090507` shows the padding to two
// digits.
const QDateTime taken(QDate(2026, 12, 21), QTime(9, 5, 7));

// Each refused character becomes its own underscore and runs are not merged: `]:` gives two, and
// the seven characters after `c` in the last case give seven. Dots and hyphens stay.
TEST(FailureScreenshotFile, NameHoldsOnlyWhatAWindowsFileNameCan)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("192.168.0.50"), QStringLiteral("192.168.0.50-20261221-090507.png") },
        { QStringLiteral("127.0.0.1:8080"), QStringLiteral("127.0.0.1_8080-20261221-090507.png") },
        { QStringLiteral("[fe80::1]:80"), QStringLiteral("_fe80__1__80-20261221-090507.png") },
        { QStringLiteral("mfp-3f.example.local"), QStringLiteral("mfp-3f.example.local-20261221-090507.png") },
        { QStringLiteral("a/b\\c*?\"<>|\t"), QStringLiteral("a_b_c_______-20261221-090507.png") },
    };
    for (const auto &[printer, name] : cases)
        EXPECT_EQ(failure_screenshot_name(printer, taken), name) << printer.toStdString();
}

TEST(FailureScreenshotFile, IsOwnerOnlyAndNeverOverwrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither `shots` nor `new` exists yet, so preparing the folder has to create both levels.
    const QString folder = dir.filePath(QStringLiteral("shots/new"));
    ASSERT_TRUE(prepare_screenshot_dir(folder));

    const QString first = save_failure_screenshot(folder, QStringLiteral("127.0.0.1:8080"), taken, "first");
    // Folder, address and time all match the first save, so the names collide and `-2` goes in
    // before the extension.
    const QString second = save_failure_screenshot(folder, QStringLiteral("127.0.0.1:8080"), taken, "second");
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("127.0.0.1_8080-20261221-090507.png"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("127.0.0.1_8080-20261221-090507-2.png"));
    QFile kept(first);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("first"));
#ifndef Q_OS_WIN
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(first).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(first).permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
#endif

    // A file where the folder should be cannot take screenshots.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    // Opening for writing creates the file, so the path is taken by something that is not a
    // folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_FALSE(prepare_screenshot_dir(blocker.fileName()));
    // A save that fails is reported by an empty path.
    EXPECT_TRUE(save_failure_screenshot(blocker.fileName(), QStringLiteral("p"), taken, "x").isEmpty());
}

} // namespace
} // namespace tavelin
