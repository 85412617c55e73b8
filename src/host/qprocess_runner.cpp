#include "host/qprocess_runner.h"

#include <QProcess>

namespace tavelin {

ProcessResult QProcessRunner::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);

    ProcessResult result;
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
