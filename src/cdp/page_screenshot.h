#pragma once

#include <QByteArray>
#include <QStringList>

#include "automation/page.h"
#include "cdp/frame_tracker.h"
#include "cdp/operation.h"
#include "cdp/page_script.h"

namespace tavelin::cdp {

// A PNG of the page's visible viewport, for the operator to see what the console showed. Before the
// capture, with the page's scripts held, every field of the page, its frames and shadow roots whose
// value or placeholder holds one of `secrets` (also trimmed) is masked; when a secret could still be
// drawn anywhere (as text, generated content, a drawn attribute, a field that cannot be masked), before
// or just after the capture, or a frame cannot be looked into, the result holds no picture. The
// secrets travel as call arguments.
automation::Screenshot capture_masked_screenshot(
    Operation &op, PageScript &script, FrameTracker &tracker, const QString &session_id, const QStringList &secrets);

} // namespace tavelin::cdp
