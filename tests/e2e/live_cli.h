#pragma once

#include <memory>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "cli_process.h"

namespace tavelin::test {

// tavelin-cli running in the background, standard input closed, its standard output read as it comes.
class LiveCli final
{
public:
    LiveCli(const QStringList &arguments, const QString &admin_pw);
    ~LiveCli(); // kills it if it still runs
    LiveCli(const LiveCli &) = delete;
    LiveCli &operator=(const LiveCli &) = delete;

    // Waits until standard output holds `text`; false when the limit passed or the program ended first.
    bool wait_for_output(const QString &text, int timeout_ms);
    // A SIGINT to the process alone, as `kill -INT` sends it.
    void interrupt();
    void send(int signal);
    qint64 pid() const { return m_process->processId(); }
    // Waits up to timeout_ms for the end; exit_code stays -1 when it did not end or was killed by a signal.
    CliResult finish(int timeout_ms);

private:
    std::unique_ptr<QProcess> m_process;
    QString m_out;
};

} // namespace tavelin::test
