#pragma once

namespace tavelin::bench {

// CPU seconds of the browser this process launched: every live process of its process group, with
// what they reaped of their own children. 0 when no such group is found.
double browser_tree_cpu_seconds();

} // namespace tavelin::bench
