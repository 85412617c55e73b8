#pragma once

namespace tavelin::cdp {

// How one try of an action ended: a retry keeps the element, a detached one resolves it again. An
// undelivered click went out but the page saw no press of it, so it may be sent again.
enum class AttemptOutcome { Done, Retry, Detached, Undelivered };

} // namespace tavelin::cdp
