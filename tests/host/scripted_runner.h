#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "host/process_runner.h"

namespace tavelin::test {

// Stands in for a process: records what it was asked to run and returns a fixed result.
class ScriptedRunner final : public ProcessRunner
{
public:
    explicit ScriptedRunner(ProcessResult result)
        : m_result(std::move(result))
    { }

    ProcessResult run(const QString &program, const QStringList &arguments) override
    {
        ++calls;
        last_program = program;
        last_arguments = arguments;
        return m_result;
    }

    int calls = 0;
    QString last_program;
    QStringList last_arguments;

private:
    ProcessResult m_result;
};

inline ProcessResult finished(int exit_status, const QByteArray &output)
{
    ProcessResult result;
    result.started = true;
    result.exit_status = exit_status;
    result.output = output;
    return result;
}

} // namespace tavelin::test
