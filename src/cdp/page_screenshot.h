#pragma once

#include <QByteArray>
#include <QStringList>

#include "cdp/engine_client.h"
#include "cdp/frame_tracker.h"
#include "cdp/operation.h"

namespace tavelin::cdp {

// A PNG of the page's visible viewport, for the operator to see what the console showed. Before the
// capture every field of the page and its frames that holds one of `secrets` and is not masked by
// the page itself is masked; when a secret shows anywhere else in the page's text, or a frame cannot
// be looked into, nothing is captured and the result is empty. The secrets travel as call arguments.
QByteArray capture_masked_screenshot(
    Operation &op, EngineClient &engine, FrameTracker &tracker, const QString &session_id, const QStringList &secrets);

} // namespace tavelin::cdp
