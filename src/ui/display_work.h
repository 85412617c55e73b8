#pragma once

namespace tavelin {

// Has Qt carry out its pending display work at once (painting, layout, timers, the window system's
// own requests) while dispatching no queued operator input, so that the window stays painted and
// answers the window system while a run keeps the thread busy.
void process_display_work();

// The same, and the operator's input is delivered too: the idle work of a run in the window, whose
// input blocker lets it reach only what takes input during a run (the stop button, its questions).
void process_run_events();

} // namespace tavelin
