/*
 * Implements the process runner with QProcess, blocking the caller until the program ends.
 */
#pragma once

#include "host/process_runner.h"

namespace tavelin {

class QProcessRunner final : public ProcessRunner
{
public:
    ProcessResult run(const QString &program, const QStringList &arguments) override;
};

} // namespace tavelin
