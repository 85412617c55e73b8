#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavelin {

struct ProcessResult
{
    bool started = false;
    int exit_status = -1; // meaningful only when started and not crashed
    bool crashed = false;
    QByteArray output; // standard output with standard error merged into it

    bool succeeded() const { return started && !crashed && exit_status == 0; }
};

// Starts a program given by its bare name (found on the program search path, never in the current
// directory), waits
// for it without a time limit and returns what it printed.
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult run(const QString &program, const QStringList &arguments) = 0;
};

} // namespace tavelin
