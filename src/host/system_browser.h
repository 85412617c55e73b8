#pragma once

#include <QString>

namespace tavelin {

// The browser a run drives: kind "edge" or "chrome" and the executable's full path, both empty when
// no browser was found.
struct BrowserChoice
{
    QString kind;
    QString path;

    bool found() const { return !path.isEmpty(); }
    bool operator==(const BrowserChoice &) const = default;
};

// The first installed browser among this system's standard install paths.
BrowserChoice find_system_browser();

} // namespace tavelin
