#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "automation/browser.h"

namespace tavelin::bench {

// Time spent inside the automation facility, per kind of call.
struct FacilityTime
{
    std::map<QString, std::chrono::nanoseconds> by_call;
    std::map<QString, int> count;
    std::chrono::nanoseconds total() const;
};

// Wraps a facility so that every call through it is timed; everything else is forwarded unchanged.
std::unique_ptr<automation::Automation> timed(std::unique_ptr<automation::Automation> inner, FacilityTime &time);

} // namespace tavelin::bench
