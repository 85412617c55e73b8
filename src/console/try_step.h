#pragma once

#include <functional>

namespace tavelin {

// Runs a step whose failure the caller can live with: true when it went through, false when it
// failed. A lost browser or page is not such a failure: BrowserGone travels on, since nothing after
// it can succeed and no fallback may take it for a missing element.
bool try_step(const std::function<void()> &step);

} // namespace tavelin
