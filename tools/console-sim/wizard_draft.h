#pragma once

#include "console-sim/sim_entry.h"

namespace tavelin::sim {

enum class WizardStep { Type, Name, Protocol, Extra, Confirm };

// The add-destination wizard of one session, between "사용자 추가" and the last step.
struct WizardDraft
{
    WizardStep step = WizardStep::Type;
    int item_number = 0;
    SimEntry entry;
    std::string protocol_choice = "smb";
    std::string path;
    std::string key_display;
};

const char *wizard_step_name(WizardStep step);

} // namespace tavelin::sim
