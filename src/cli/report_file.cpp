/*
 * Replaces the report in one step: the target's name is checked, the content goes to a randomly
 * named file next to it, and a rename puts that file in place. report_file_problem goes through
 * the same check and the same creation of a temporary file ahead of time, without any content. The
 * platform differences sit in four helpers defined once for Windows and once for POSIX. Problems
 * travel as text, empty meaning none, and a step of the write runs only while no earlier one has
 * left a problem.
 */
#include "report_file.h"

#include <QFileInfo>
#include <QRandomGenerator>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/cli_texts.h"

namespace tavelin {

namespace {

#ifdef _WIN32
QString existing_kind_problem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        return cli_text::report_is_link;
    if (info.exists() && !info.isFile())
        return cli_text::report_not_regular;
    return {};
}

bool same_file(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // The canonical path is empty for a file that does not exist, so a report yet to be made is
    // never taken for the items file.
    return !canonical.isEmpty() && canonical.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
}

QString replaced(const QString &from, const QString &to)
{
    if (MoveFileExW(reinterpret_cast<LPCWSTR>(from.utf16()), reinterpret_cast<LPCWSTR>(to.utf16()),
            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return qt_error_string(int(GetLastError()));
}

QString synced(QFile &)
{
    return {}; // the rename writes through
}
#else
// lstat, so that the name itself is judged and not what a link points to.
QString existing_kind_problem(const QString &path)
{
    struct stat info
    {
    };
    // No entry by that name is no problem, since the report is then a new file; a folder that
    // cannot be used shows when the temporary file is made.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    if (S_ISLNK(info.st_mode))
        return cli_text::report_is_link;
    if (!S_ISREG(info.st_mode))
        return cli_text::report_not_regular;
    if (info.st_uid != ::geteuid())
        return cli_text::report_not_own;
    return {};
}

bool same_file(const QString &a, const QString &b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    // stat follows links, unlike lstat above, and device and inode together identify a file, so
    // hard links are recognised too. If either call fails, the two count as different.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

QString replaced(const QString &from, const QString &to)
{
    // Replaces an existing target atomically, which needs both names on one file system.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return {};
    return qt_error_string(errno);
}

QString synced(QFile &file)
{
    // flush only hands the bytes to the system; fsync waits for the disk. Renaming before that
    // could leave the report's name on incomplete content after a crash.
    if (::fsync(file.handle()) == 0)
        return {};
    return qt_error_string(errno);
}
#endif

QString existing_file_problem(const QString &path, const std::optional<QString> &items_path)
{
    if (path.isEmpty())
        return cli_text::report_no_path;
    // Comes before same_file, which follows links, so that a link to the items file is reported as
    // a link.
    if (QString problem = existing_kind_problem(path); !problem.isEmpty())
        return problem;
    if (items_path && same_file(path, *items_path))
        return cli_text::report_is_items;
    return {};
}

// A new file named `path` with a random ending: the system finds its folder exactly as it finds the
// report's, whatever "..", links or separators the path holds.
bool open_temporary(const QString &path, QFile &file)
{
    constexpr int attempts = 8;
    for (int i = 0; i < attempts; ++i) {
        const quint32 tag = QRandomGenerator::global()->generate();
        // Eight hexadecimal digits, padded with zeros: tag 255 for report.csv gives
        // report.csv.000000ff.tmp.
        file.setFileName(path + QStringLiteral(".%1.tmp").arg(tag, 8, 16, QLatin1Char('0')));
        // NewOnly fails on a name already in use, so no existing file is overwritten or later
        // removed as ours.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        // Only a taken name is worth another tag; any other failure would repeat. exists() follows
        // links, so a link to nothing needs the second test.
        if (!QFileInfo::exists(file.fileName()) && !QFileInfo(file.fileName()).isSymLink())
            return false;
    }
    return false;
}

} // namespace

QString write_report_bytes(QFile &temporary, const QByteArray &content)
{
    // write may only fill the file's buffer, so a full disk can first show in flush.
    if (temporary.write(content) != content.size() || !temporary.flush())
        return temporary.errorString();
    return synced(temporary);
}

QString report_file_problem(const QString &path, const std::optional<QString> &items_path)
{
    if (const QString problem = existing_file_problem(path, items_path); !problem.isEmpty())
        return cli_text::report_unwritable.arg(path, problem);
    QFile temporary;
    if (!open_temporary(path, temporary))
        return cli_text::report_unwritable.arg(path, temporary.errorString());
    temporary.close();
    temporary.remove();
    return {};
}

QString write_report_file(const QString &path, const QByteArray &content, const std::optional<QString> &items_path,
    const ReportBytesWriter &write)
{
    if (const QString problem = existing_file_problem(path, items_path); !problem.isEmpty())
        return cli_text::report_unwritable.arg(path, problem);
    QFile temporary;
    if (!open_temporary(path, temporary))
        return cli_text::report_unwritable.arg(path, temporary.errorString());
    // The temporary file exists from here on, so a failure must run down to the removal at the end
    // instead of returning early.
    QString problem = write(temporary, content);
    // Closed before the rename because Windows refuses to move a file held open this way; an error
    // that closing brings up is picked up next.
    temporary.close();
    if (problem.isEmpty() && temporary.error() != QFileDevice::NoError)
        problem = temporary.errorString();
    // Once more right before the rename: the name may have become something else during the run.
    if (problem.isEmpty())
        problem = existing_file_problem(path, items_path);
    if (problem.isEmpty())
        problem = replaced(temporary.fileName(), path);
    if (problem.isEmpty())
        return {};
    QFile::remove(temporary.fileName());
    return cli_text::report_unwritable.arg(path, problem);
}

} // namespace tavelin
