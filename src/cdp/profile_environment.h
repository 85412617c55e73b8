#pragma once

#include <string>
#include <vector>

namespace tavelin::cdp {

// "NAME=value" settings for the browser's environment that keep the rest of its per-user state
// inside the private profile: on Linux its configuration folder (where the crash reporter keeps
// its database and upload queue), its cache and its temporary folders, created here (the temporary
// one where the profile links to it: a short folder that keeps socket paths short). Removed with
// the profile, and swept with it after a crash. Empty on Windows, where the browser keeps that
// state under its user-data directory already.
std::vector<std::string> profile_environment(const std::string &profile_dir);

} // namespace tavelin::cdp
