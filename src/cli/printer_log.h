#pragma once

#include <QString>

#include "cli/fleet_output.h"
#include "console/progress_log.h"

namespace tavelin {

// One printer's progress log among several: its lines go to the shared output after `prefix`
// ("192.0.2.50: " when printers run at once, nothing when they run one after another).
class PrinterLog final : public ProgressLog
{
public:
    PrinterLog(FleetOutput &output, QString prefix);

    void log(const QString &msg) override;

private:
    FleetOutput &m_output;
    QString m_prefix;
};

} // namespace tavelin
