#pragma once

#include <QString>
#include <QStringList>

#include "timed_automation.h"

namespace tavelin::bench {

// What one registration run on a fresh simulator cost, per item. The item window runs from the
// first item's start to the sign-out; the console's floor is its delayed pages in that window
// times the step delay.
struct RunFigures
{
    int items = 0;
    int registered = 0;
    double launch_and_sign_in_s = 0;
    double seconds_per_item = 0;
    double floor_per_item = 0;
    double commands_per_item = 0;
    double own_cpu_per_item = 0;
    double browser_cpu_per_item = 0;
    FacilityTime facility;
    QString failure;
};

// Registers `items` destinations on a simulator started with `sim_args` (its --step-delay-ms among them).
RunFigures measure_run(int items, int step_delay_ms, const QStringList &sim_args);

} // namespace tavelin::bench
