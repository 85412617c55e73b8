#include "host/qprocess_runner.h"

#include <QProcess>
#include <QStandardPaths>

namespace tavelin {

ProcessResult QProcessRunner::run(const QString &program, const QStringList &arguments)
{
    ProcessResult result;
    // Windows would also look in the current directory first, where anyone could leave a program of
    // that name; only the search path counts.
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return result;

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(executable, arguments);

    if (!process.waitForStarted(-1))
        return result;
    result.started = true;
    // Windows PowerShell reads a redirected standard input to its end before it exits.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    result.output = process.readAll();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exit_status = process.exitCode();
    return result;
}

} // namespace tavelin
