#pragma once

#include <cstddef>

#include "console/item_status.h"

namespace tavelin {

// Follows a run as it goes. Called on the run's own thread between its steps, so every call should be
// short; a window may repaint in it. Rows are the request rows the items came from.
class RunObserver
{
public:
    virtual ~RunObserver() = default;

    // The row's item shows `status`: InProgress when its wizard starts, Registered once its refresh is
    // done, and when the run has ended the final status of every row whose status changed then
    // (Failed, NeedsCheck, NotTried, or Registered after a run that reported no item itself).
    virtual void item_status(std::size_t /*row*/, ItemStatus /*status*/) { }
    // `finished` of `total` items have ended; called after each item that ends during the run.
    virtual void items_finished(std::size_t /*finished*/, std::size_t /*total*/) { }
    // The sign-out begins: a stop requested from here on changes nothing of this run.
    virtual void signing_out() { }
};

} // namespace tavelin
