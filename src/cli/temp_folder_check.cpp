/*
 * Tests the folder TMPDIR names and returns the first obstacle found, in words for the operator.
 */
#include "cli/temp_folder_check.h"

#include <QFile>
#include <QFileInfo>

#include "cli/cli_texts.h"

namespace tavelin {

QString temp_folder_problem()
{
#ifdef _WIN32
    return {};
#else
    const QByteArray variable = qgetenv("TMPDIR");
    if (variable.isEmpty())
        return {};
    const QString path = QFile::decodeName(variable);
    const QFileInfo folder(path);
    // A missing path would fail the two later tests as well, so this one comes first to give the
    // exact reason.
    if (!folder.exists())
        return cli_text::temp_folder_problem.arg(path, cli_text::temp_folder_missing);
    if (!folder.isDir())
        return cli_text::temp_folder_problem.arg(path, cli_text::temp_folder_not_folder);
    if (!folder.isWritable())
        return cli_text::temp_folder_problem.arg(path, cli_text::temp_folder_not_writable);
    return {};
#endif
}

} // namespace tavelin
