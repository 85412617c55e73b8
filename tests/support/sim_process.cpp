/*
 * Runs the simulator as a child process: the constructor blocks until the child has printed its
 * port or start-up has failed, and the destructor stops it. The address and the state queries are
 * built on that port, which stays 0 after a failure.
 */
#include "sim_process.h"

#include <QJsonArray>

#include "console-sim/sim_state_client.h"
#include "interrupt_guard.h"

namespace tavelin::test {

SimProcess::SimProcess(const QStringList &variations)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProgram(QStringLiteral(TAVELIN_SIM_PATH));
    // Port 0 leaves the choice to the child, so its first output line has to tell the port.
    m_process->setArguments(QStringList { QStringLiteral("--port"), QStringLiteral("0") } + variations);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    end_with_this_program(*m_process);
    m_process->start();
    if (!m_process->waitForStarted(10000)) {
        m_error = m_process->errorString();
        return;
    }
    QByteArray first_line;
    // The line may arrive in pieces; waiting ends at the newline, or when no output comes for 10
    // seconds.
    while (!first_line.contains('\n') && m_process->waitForReadyRead(10000))
        first_line += m_process->readAllStandardOutput();
    bool ok = false;
    const int port = QString::fromUtf8(first_line.left(first_line.indexOf('\n'))).trimmed().toInt(&ok);
    if (ok && port > 0)
        m_port = port;
    else
        m_error = QString::fromUtf8(first_line + m_process->readAllStandardError());
}

SimProcess::~SimProcess()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
}

QString SimProcess::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QJsonObject SimProcess::state() const
{
    return sim::fetch_sim_state(m_port).value_or(QJsonObject());
}

qsizetype SimProcess::entry_count() const
{
    return state().value(QStringLiteral("entries")).toArray().size();
}

} // namespace tavelin::test
