#include "cli_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "interrupt_guard.h"

namespace tavelin::test {

namespace {

CliResult run_cli_process(const QStringList &arguments, const QByteArray &input, const QString *admin_pw,
    int timeout_ms, QProcess::ProcessChannelMode channels)
{
    QProcess process;
    process.setProcessChannelMode(channels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TAVELIN_ADMIN_PASSWORD"));
    if (admin_pw)
        environment.insert(QStringLiteral("TAVELIN_ADMIN_PASSWORD"), *admin_pw);
    process.setProcessEnvironment(environment);
    end_with_this_program(process);
    process.start(QStringLiteral(TAVELIN_CLI_PATH), arguments);
    CliResult result;
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeout_ms)) {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

QString cli_program()
{
    return QStringLiteral(TAVELIN_CLI_PATH);
}

CliResult run_cli(const QStringList &arguments, const QString *admin_pw, int timeout_ms)
{
    return run_cli_with_input(arguments, {}, admin_pw, timeout_ms);
}

CliResult run_cli_with_input(
    const QStringList &arguments, const QByteArray &input, const QString *admin_pw, int timeout_ms)
{
    return run_cli_process(arguments, input, admin_pw, timeout_ms, QProcess::SeparateChannels);
}

CliResult run_cli_one_stream(const QStringList &arguments, const QString *admin_pw)
{
    return run_cli_process(arguments, {}, admin_pw, 180000, QProcess::MergedChannels);
}

QStringList messages(const CliResult &result)
{
    QStringList found;
    // Cuts at the first "] " only, so "[12:00:01] a] b" gives "a] b"; a line without "] " gives an
    // empty string.
    for (const QString &line : result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        found.append(line.section(QStringLiteral("] "), 1));
    return found;
}

QString write_file(const QString &directory, const QString &name, const QByteArray &content)
{
    const QString path = QDir(directory).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

} // namespace tavelin::test
