#pragma once

#include <QChar>
#include <QString>

namespace tavelin {

// The console's fields are single-line: control characters, line and paragraph separators included,
// never reach one.
bool is_control_character(QChar c);
bool has_control_character(const QString &text);

} // namespace tavelin
