/*
 * Turns a wizard step into a lowercase name with static lifetime.
 */
#include "console-sim/wizard_draft.h"

namespace tavelin::sim {

const char *wizard_step_name(WizardStep step)
{
    switch (step) {
    case WizardStep::Type:
        return "type";
    case WizardStep::Name:
        return "name";
    case WizardStep::Protocol:
        return "protocol";
    case WizardStep::Extra:
        return "extra";
    case WizardStep::Confirm:
        return "confirm";
    }
    // Reached only when the value matches no enumerator, as after a cast.
    return "type";
}

} // namespace tavelin::sim
