#pragma once

#include <QString>

namespace tavelin {

// Text for the operator: standard output, as UTF-8 (a Windows terminal gets wide characters).
void print_text(const QString &text);
// One message line on standard error, the same way.
void print_error(const QString &message);

} // namespace tavelin
