#include "try_step.h"

#include <exception>

#include "automation/automation_error.h"

namespace tavelin {

bool try_step(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const automation::BrowserGone &) {
        // Handlers are tried in order, so this one must stay ahead of the one for std::exception.
        throw;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace tavelin
