#pragma once

#include <QString>

namespace tavelin {

// True when a failure's text says that the browser could not reach the address it opened: the
// connection refused, reset or timed out, the name not resolved, the address or network unreachable.
bool is_unreachable_failure(const QString &message);

} // namespace tavelin
