#pragma once

namespace tavelin {

// Has Qt carry out its pending display work at once (painting, layout, timers, the window system's
// own requests) while dispatching no queued operator input, so that the window stays painted and
// answers the window system while a run keeps the thread busy.
void process_display_work();

} // namespace tavelin
