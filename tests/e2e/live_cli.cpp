/*
 * Runs the command-line program as a child process that a test can watch and signal while it
 * works. wait_for_output and finish both move whatever has arrived on standard output into one
 * buffer, and finish returns that whole buffer, so text already waited for still appears in the
 * result.
 */
#include "live_cli.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

#include <csignal>

#include "interrupt_guard.h"

namespace tavelin::test {

LiveCli::LiveCli(const QStringList &arguments, const QString &admin_pw)
    : m_process(std::make_unique<QProcess>())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password reaches the program through its environment, so it is not among the arguments.
    environment.insert(QStringLiteral("TAVELIN_ADMIN_PASSWORD"), admin_pw);
    m_process->setProcessEnvironment(environment);
    end_with_this_program(*m_process);
    m_process->start(QStringLiteral(TAVELIN_CLI_PATH), arguments);
    if (m_process->waitForStarted(10000))
        m_process->closeWriteChannel();
}

LiveCli::~LiveCli()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool LiveCli::wait_for_output(const QString &text, int timeout_ms)
{
    const QDeadlineTimer deadline(timeout_ms);
    for (;;) {
        // Reading comes before the state check, so the last words of a program that has just ended
        // are still searched before the answer is false.
        m_out += QString::fromUtf8(m_process->readAllStandardOutput());
        if (m_out.contains(text))
            return true;
        if (deadline.hasExpired() || m_process->state() == QProcess::NotRunning)
            return false;
        m_process->waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    }
}

void LiveCli::interrupt()
{
    ::kill(static_cast<pid_t>(m_process->processId()), SIGINT);
}

void LiveCli::send(int signal)
{
    ::kill(static_cast<pid_t>(m_process->processId()), signal);
}

CliResult LiveCli::finish(int timeout_ms)
{
    CliResult result;
    const bool ended = m_process->waitForFinished(timeout_ms);
    m_out += QString::fromUtf8(m_process->readAllStandardOutput());
    result.out = m_out;
    result.err = QString::fromUtf8(m_process->readAllStandardError());
    if (ended && m_process->exitStatus() == QProcess::NormalExit)
        result.exit_code = m_process->exitCode();
    return result;
}

} // namespace tavelin::test
