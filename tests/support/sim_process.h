#pragma once

#include <memory>

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tavelin::test {

// The printer-console simulator as a child process on 127.0.0.1 at a free port.
class SimProcess final
{
public:
    explicit SimProcess(const QStringList &variations = {});
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    qint64 pid() const { return m_process->processId(); }
    // What the operator would pick as the printer: "127.0.0.1:PORT".
    QString address() const;
    // The simulator's own account of what happened (entries, sign-ins, sign-outs, requests).
    QJsonObject state() const;
    // How many entries its address book holds now.
    qsizetype entry_count() const;
    QString startup_error() const { return m_error; }

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace tavelin::test
