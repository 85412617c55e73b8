#pragma once

// Closing what a child must not inherit, between fork and exec. Linux; async-signal-safe.
namespace tavelin::cdp {

// Closes every descriptor from `lowest` up except `keep`: close_range where the kernel has it,
// otherwise by walking /proc/self/fd.
void close_descriptors_from(int lowest, int keep);
// The walk over /proc/self/fd alone.
void close_listed_descriptors(int lowest, int keep);

} // namespace tavelin::cdp
