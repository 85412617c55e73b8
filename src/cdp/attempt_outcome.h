#pragma once

namespace tavelin::cdp {

// How one try of an action ended: a retry keeps the element, a detached one resolves it again.
enum class AttemptOutcome { Done, Retry, Detached };

} // namespace tavelin::cdp
