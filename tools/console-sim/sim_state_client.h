#pragma once

#include <optional>

#include <QJsonObject>

namespace tavelin::sim {

// The simulator's own account of what happened (entries, sign-ins, sign-outs, requests), asked of the
// simulator at 127.0.0.1:port; no value when none answers.
std::optional<QJsonObject> fetch_sim_state(int port);

} // namespace tavelin::sim
