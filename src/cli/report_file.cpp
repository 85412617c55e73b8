/*
 * Probes and writes the report through QSaveFile, which leaves an existing file at the path
 * untouched until commit() succeeds.
 */
#include "report_file.h"

#include <QSaveFile>

#include "cli/cli_texts.h"

namespace tavelin {

QString report_file_problem(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cli_text::report_unwritable.arg(path, file.errorString());
    file.cancelWriting();
    return {};
}

QString write_report_file(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    // The order matters: commit() is reached only after every byte was accepted, so a short write
    // discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return cli_text::report_unwritable.arg(path, file.errorString());
    return {};
}

} // namespace tavelin
