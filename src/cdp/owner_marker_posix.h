#pragma once

#include <optional>
#include <string>

// The marker that a folder of ours holds: who made it, told apart from any other process that has
// or had the same pid, in this or another pid namespace, boot or machine.
namespace tavelin::cdp {

struct OwnerIdentity
{
    long pid = 0;
    std::string start_time; // clock ticks since boot, field 22 of /proc/<pid>/stat
    std::string boot_id;
    std::string pid_namespace; // "pid:[inode]"
    std::string machine_id; // may be empty

    bool operator==(const OwnerIdentity &) const = default;
};

enum class OwnerState { alive, gone, unknown };

OwnerIdentity current_owner();
std::string marker_text(const OwnerIdentity &owner);
// The text of the marker at `path`, read without following a link and without waiting: only from a
// regular file no longer than a marker can be. Anything else (a FIFO, a device, a link, a large
// file) was not written by us and gives nothing.
std::optional<std::string> read_marker_file(const std::string &path);
// Only a marker of our own form, with every field that identifies a process.
std::optional<OwnerIdentity> parse_marker(const std::string &text);
// Whether the process that wrote the marker is gone, as far as this process can tell; a marker
// from another pid namespace or machine is `unknown`.
OwnerState owner_state(const OwnerIdentity &owner);

} // namespace tavelin::cdp
