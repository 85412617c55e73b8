#pragma once

#include <QString>

namespace tavelin::cdp {

// The built-in page script (a JavaScript expression whose value is the page script's object), or
// empty when this build carries none.
QString builtin_page_script_source();

} // namespace tavelin::cdp
