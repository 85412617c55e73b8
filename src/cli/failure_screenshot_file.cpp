#include "cli/failure_screenshot_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavelin {

namespace {

constexpr QFileDevice::Permissions owner_only = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr int name_tries = 100;

} // namespace

QString save_failure_screenshot(
    const QString &dir, const QString &printer, const QDateTime &taken, const QByteArray &png)
{
    const QString name = failure_screenshot_name(printer, taken);
    // Drops ".png", so that the number goes before the extension.
    const QString stem = name.chopped(4);
    for (int n = 1; n <= name_tries; ++n) {
        const QString path
            = QDir(dir).filePath(n == 1 ? name : QStringLiteral("%1-%2.png").arg(stem, QString::number(n)));
        QFile file(path);
        // Made with the owner's permissions only, and only when no such file exists yet.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, owner_only)) {
            // Only a taken name is worth another try; other failures end the search at once, as do
            // 100 taken names.
            if (QFileInfo::exists(path))
                continue;
            return {};
        }
        // Flushing brings out a write error while the incomplete file can still be removed.
        if (file.write(png) != png.size() || !file.flush()) {
            file.remove();
            return {};
        }
        return path;
    }
    return {};
}

bool prepare_screenshot_dir(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir))
            return false;
        // The owner needs the execute permission to enter the folder. A folder that already
        // existed keeps its permissions.
        QFile::setPermissions(dir, owner_only | QFileDevice::ExeOwner);
    }
    const QFileInfo info(dir);
    return info.isDir() && info.isWritable();
}

} // namespace tavelin
