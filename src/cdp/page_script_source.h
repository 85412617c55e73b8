#pragma once

#include <QString>

namespace tavelin::cdp {

// The built-in selector engine (a JavaScript expression whose value is the engine object), or
// empty when this build carries none.
QString builtin_selector_engine_source();

} // namespace tavelin::cdp
