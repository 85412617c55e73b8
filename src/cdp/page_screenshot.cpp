/*
 * Takes a PNG of the page in two protocol calls: a script masks fields and reports whether the
 * page may be shown, then the browser captures the viewport. The script's boolean is the gate
 * between the two, so their order matters. The style set on masked fields stays in the page after
 * the capture.
 */
#include "cdp/page_screenshot.h"

#include <QJsonArray>

namespace tavelin::cdp {

namespace {

// Runs in the top document's utility world; same-origin frames are walked through their documents.
// Short secrets are only masked in fields: as text they would match almost any page.
const QString mask_secrets_function = QStringLiteral(R"js(
function (secrets) {
    const wanted = secrets.filter((s) => s.length > 0);
    const telling = wanted.filter((s) => s.length >= 4);
    let safe = true;
    const visit = (doc) => {
        for (const field of doc.querySelectorAll('input, textarea')) {
            if (field.type === 'password' || !wanted.some((s) => field.value.includes(s)))
                continue;
            field.style.setProperty('-webkit-text-security', 'disc', 'important');
        }
        const text = doc.documentElement ? doc.documentElement.innerText || '' : '';
        if (telling.some((s) => text.includes(s)))
            safe = false;
        for (const owner of doc.querySelectorAll('iframe, frame')) {
            let child = null;
            try {
                child = owner.contentDocument;
            } catch (e) {
            }
            if (child)
                visit(child);
            else
                safe = false;
        }
    };
    visit(document);
    return safe;
}
)js");

} // namespace

QByteArray capture_masked_screenshot(
    Operation &op, EngineClient &engine, FrameTracker &tracker, const QString &session_id, const QStringList &secrets)
{
    const FrameHandle top = engine.frame_handle(op, tracker.main_frame_id());
    // The whole list goes in as one array argument, which becomes the function's `secrets`
    // parameter. With returnByValue the reply carries the boolean itself instead of a handle to a
    // remote object.
    const QJsonObject masked = op.call(top.session, QStringLiteral("Runtime.callFunctionOn"),
        { { QStringLiteral("functionDeclaration"), mask_secrets_function },
            { QStringLiteral("executionContextId"), top.context_id },
            { QStringLiteral("arguments"),
                QJsonArray { QJsonObject { { QStringLiteral("value"), QJsonArray::fromStringList(secrets) } } } },
            { QStringLiteral("returnByValue"), true } });
    // toBool() is false for a missing or non-boolean value, so a reply without a clear yes refuses
    // the capture just as an explicit false does.
    if (!EngineClient::result(masked).value(QStringLiteral("value")).toBool())
        return {};
    const QJsonObject shot = op.call(session_id, QStringLiteral("Page.captureScreenshot"),
        { { QStringLiteral("format"), QStringLiteral("png") }, { QStringLiteral("captureBeyondViewport"), false } });
    // A reply without `data` decodes to an empty array, which callers cannot tell from a refused
    // capture.
    return QByteArray::fromBase64(shot.value(QStringLiteral("data")).toString().toLatin1());
}

} // namespace tavelin::cdp
