#pragma once

#include <QString>

namespace tavelin {

// Where every step of a run is written, one timestamped line per message.
class ProgressLog
{
public:
    virtual ~ProgressLog() = default;
    virtual void log(const QString &msg) = 0;
};

} // namespace tavelin
