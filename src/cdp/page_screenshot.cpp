/*
 * Takes a picture of the page only if no given secret can be found in what it may draw. With the
 * page's scripts switched off, a function run in the top document masks fields and returns a
 * verdict, the picture is taken, and the same function looks once more without masking. The
 * picture is handed out only when both verdicts are "clear"; otherwise the result holds no image.
 * Before each look the closed shadow roots are fetched through the protocol and passed in as
 * arguments. Scripts are switched on again on the normal path and on the error path.
 */
#include "cdp/page_screenshot.h"

#include <QJsonArray>

#include "cdp/page_script_arguments.h"

namespace tavelin::cdp {

namespace {

// Runs in the top document's utility world over the documents of the page and its same-origin
// frames and over every shadow root, open ones found on the way and closed ones handed in. Masks
// each field whose value holds a secret and hides placeholders that hold one, then says whether the
// page can still draw one: "clear", "secret" or "unseen" (a frame that cannot be looked into).
// Without `mask` it only looks, and finds what was unmasked since.
const QString mask_secrets_function = QStringLiteral(R"js(
function (mask, secrets, ...closedRoots) {
    // Each secret also without its surrounding blanks, compared in one case and with blanks run
    // together, as text-transform and white-space can draw it.
    const fold = (text) => String(text).toLowerCase().replace(/\s+/g, ' ');
    const wanted = [...new Set(secrets.flatMap((s) => [s, s.trim()]).map(fold))].filter((s) => s.trim() !== '');
    const holds = (text) => {
        const folded = fold(text);
        return wanted.some((s) => folded.includes(s));
    };
    const maskable = new Set(['text', 'search', 'email', 'url', 'tel', 'password', 'number']);
    const undrawn = new Set(['hidden', 'checkbox', 'radio', 'range', 'color', 'file']);
    const drawnAttributes = new Set(['alt', 'label']);
    const roots = [document, ...closedRoots];
    let shown = false;
    let unseen = false;

    // A style sheet that can't be read may draw any attribute through attr().
    const readsAttributes = (root) => {
        let reads = false;
        for (const sheet of [...(root.styleSheets || []), ...(root.adoptedStyleSheets || [])]) {
            let text = '';
            try {
                text = [...sheet.cssRules].map((rule) => rule.cssText).join('\n');
            } catch (e) {
                reads = true;
            }
            if (holds(text))
                shown = true;
            reads = reads || text.includes('attr(');
        }
        return reads;
    };
    // A placeholder does not take the field's mask: its text is made transparent instead, by a rule
    // that outweighs the page's own (:is() counts its weightiest argument).
    const hidePlaceholders = (root) => {
        if (!mask)
            return;
        const view = (root.ownerDocument || root).defaultView;
        const sheet = new view.CSSStyleSheet();
        sheet.replaceSync(':is(*, #_#_#_#_)::placeholder { color: transparent !important; '
            + '-webkit-text-fill-color: transparent !important; text-shadow: none !important; '
            + '-webkit-text-stroke-width: 0 !important; }');
        root.adoptedStyleSheets = [...root.adoptedStyleSheets, sheet];
    };
    const placeholdersHidden = new Set();
    const maskField = (field) => {
        const type = field.localName === 'textarea' ? 'text' : field.type;
        if (field.localName === 'input' && undrawn.has(type))
            return;
        const view = field.ownerDocument.defaultView;
        if (holds(field.value) || holds(field.getAttribute('value') || '')) {
            if (mask)
                field.style.setProperty('-webkit-text-security', 'disc', 'important');
            if (!maskable.has(type) || view.getComputedStyle(field).webkitTextSecurity !== 'disc')
                shown = true;
        }
        if (holds(field.placeholder)) {
            const root = field.getRootNode();
            if (!placeholdersHidden.has(root)) {
                placeholdersHidden.add(root);
                hidePlaceholders(root);
            }
            const style = view.getComputedStyle(field, '::placeholder');
            const clear = 'rgba(0, 0, 0, 0)';
            if (style.color !== clear || style.webkitTextFillColor !== clear || style.textShadow !== 'none'
                || style.webkitTextStrokeWidth !== '0px')
                shown = true;
        }
    };

    for (let i = 0; i < roots.length; ++i) {
        const root = roots[i];
        const doc = root.ownerDocument || root;
        const view = doc.defaultView;
        let attributesDrawn = readsAttributes(root);
        const elements = [...root.querySelectorAll('*')];
        attributesDrawn = attributesDrawn || elements.some((el) => (el.getAttribute('style') || '').includes('attr('));
        for (const el of elements) {
            if (el.shadowRoot && !roots.includes(el.shadowRoot))
                roots.push(el.shadowRoot);
            const tag = el.localName;
            if (tag === 'iframe' || tag === 'frame' || tag === 'object' || tag === 'embed') {
                let child = null;
                try {
                    child = el.contentDocument;
                } catch (e) {
                }
                if (child && !roots.includes(child))
                    roots.push(child);
                else if (!child && (tag === 'iframe' || tag === 'frame'))
                    unseen = true;
            }
            if (tag === 'input' || tag === 'textarea')
                maskField(el);
            for (const attribute of el.attributes) {
                const field = tag === 'input' || tag === 'textarea';
                if (holds(attribute.value) && (drawnAttributes.has(attribute.name)
                    || (attributesDrawn && !(field && ['value', 'placeholder'].includes(attribute.name)))))
                    shown = true;
            }
            for (const pseudo of ['::before', '::after', '::marker']) {
                const content = view.getComputedStyle(el, pseudo).content;
                if (content && content !== 'none' && content !== 'normal' && holds(content))
                    shown = true;
            }
            if (holds(view.getComputedStyle(el).listStyleType))
                shown = true;
        }
        // A field draws its value, not the text inside it.
        const text = [];
        const walker = doc.createTreeWalker(root, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            if (node.parentNode.localName !== 'textarea')
                text.push(node.data);
        }
        if (holds(text.join('')))
            shown = true;
    }
    return shown ? 'secret' : unseen ? 'unseen' : 'clear';
}
)js");

// The backend ids of every closed shadow root in the page's documents, same-origin frames included.
void collect_closed_roots(const QJsonObject &node, QList<int> &ids)
{
    // Roots of every type are descended into, but only closed ones are collected: an open root
    // that contains a closed one with backend id 7 adds just 7. A node without this key gives an
    // empty array, which ends the recursion.
    for (const QJsonValue root : node.value(QStringLiteral("shadowRoots")).toArray()) {
        if (root.toObject().value(QStringLiteral("shadowRootType")).toString() == QStringLiteral("closed"))
            ids << root.toObject().value(QStringLiteral("backendNodeId")).toInt();
        collect_closed_roots(root.toObject(), ids);
    }
    for (const QJsonValue child : node.value(QStringLiteral("children")).toArray())
        collect_closed_roots(child.toObject(), ids);
    // A frame's document hangs on its own key and is not among the children, so without this step
    // the closed roots inside frames would be missed.
    if (node.contains(QStringLiteral("contentDocument")))
        collect_closed_roots(node.value(QStringLiteral("contentDocument")).toObject(), ids);
}

// The page's own scripts cannot reach into a closed shadow root, nor can ours; the protocol can, and
// hands each one to our world as an object.
QJsonArray closed_shadow_roots(Operation &op, const FrameHandle &top)
{
    // Depth -1 asks for the whole tree and pierce carries it through shadow roots and frame
    // documents; with the default depth the collector would see only the top levels.
    const QJsonObject document = op.call(top.session, QStringLiteral("DOM.getDocument"),
        { { QStringLiteral("depth"), -1 }, { QStringLiteral("pierce"), true } });
    QList<int> ids;
    collect_closed_roots(document.value(QStringLiteral("root")).toObject(), ids);
    QJsonArray roots;
    for (int id : ids) {
        // Backend ids identify nodes across the protocol but cannot be passed to a function. Each
        // is turned into an object of the very context the function runs in, as the call accepts
        // only handles from its own world. An error here is not retried: it leaves the capture as
        // an exception.
        const QJsonObject resolved = op.call(top.session, QStringLiteral("DOM.resolveNode"),
            { { QStringLiteral("backendNodeId"), id }, { QStringLiteral("executionContextId"), top.context_id } });
        roots.append(QJsonObject { { QStringLiteral("objectId"),
            resolved.value(QStringLiteral("object")).toObject().value(QStringLiteral("objectId")) } });
    }
    return roots;
}

QString mask_and_judge(Operation &op, const FrameHandle &top, bool mask, QJsonArray arguments)
{
    // The order must match the function's parameters: mask, then the list of secrets, then one
    // argument per closed root. With two closed roots the array is [mask, secrets, root, root]. It
    // was taken by value, so the caller's array is unchanged.
    arguments.prepend(value_arg(mask));
    const QJsonObject reply = op.call(top.session, QStringLiteral("Runtime.callFunctionOn"),
        { { QStringLiteral("functionDeclaration"), mask_secrets_function },
            { QStringLiteral("executionContextId"), top.context_id }, { QStringLiteral("arguments"), arguments },
            { QStringLiteral("returnByValue"), true } });
    // A reply without a value gives an empty string, which is not "clear" and so counts as a
    // refusal.
    return PageScript::result(reply).value(QStringLiteral("value")).toString();
}

automation::Screenshot masked_capture(
    Operation &op, const FrameHandle &top, const QString &session_id, const QStringList &secrets)
{
    // The closed roots are gathered anew for each look: a frame's document may finish parsing in
    // between, and its closed roots are out of every script's reach unless handed in.
    const auto judge = [&](bool mask) {
        // The whole list travels as one argument. Inside the function the secret " Ab  C " becomes
        // " ab c " and "ab c", so a drawn "AB C" matches. Secrets made only of blanks are dropped
        // there; with none left nothing can match, though a frame that cannot be looked into still
        // gives "unseen".
        QJsonArray arguments { value_arg(QJsonArray::fromStringList(secrets)) };
        for (const QJsonValue root : closed_shadow_roots(op, top))
            arguments.append(root);
        return mask_and_judge(op, top, mask, arguments);
    };
    const auto refused = [](const QString &verdict) {
        // The image stays empty, and the flag tells the two refusals apart: "secret" gives true,
        // "unseen" gives false. As a successful capture also carries false, it takes the empty
        // image to recognise "unseen". When both apply the function answers "secret", so the flag
        // is true.
        return automation::Screenshot { {}, verdict != QStringLiteral("unseen") };
    };
    const QString before = judge(true);
    // Compared with the one good verdict and not with the bad ones, so that an unexpected or empty
    // answer also stops the capture before a picture exists.
    if (before != QStringLiteral("clear"))
        return refused(before);
    // The picture covers the viewport, while the looks cover the whole documents: a secret
    // scrolled out of view refuses the capture as well.
    const QJsonObject shot = op.call(session_id, QStringLiteral("Page.captureScreenshot"),
        { { QStringLiteral("format"), QStringLiteral("png") }, { QStringLiteral("captureBeyondViewport"), false } });
    // What the page may still change without its scripts (an animation, a transition, the parser)
    // shows here.
    const QString after = judge(false);
    // The picture already taken is dropped here; it must not be returned before this second
    // verdict is known.
    if (after != QStringLiteral("clear"))
        return refused(after);
    return { QByteArray::fromBase64(shot.value(QStringLiteral("data")).toString().toLatin1()), false };
}

void set_page_scripts_disabled(Operation &op, const QString &session_id, bool disabled)
{
    op.call(
        session_id, QStringLiteral("Emulation.setScriptExecutionDisabled"), { { QStringLiteral("value"), disabled } });
}

} // namespace

automation::Screenshot capture_masked_screenshot(
    Operation &op, PageScript &script, FrameTracker &tracker, const QString &session_id, const QStringList &secrets)
{
    // Fetched while the page's scripts still run, so a failure here leaves nothing to undo. Both
    // looks use this one handle: if the top document is replaced in between, its context is gone
    // and the next look fails instead of judging another document.
    const FrameHandle top = script.frame_handle(op, tracker.main_frame_id());
    // Held still from the mask to the picture: a page script could otherwise take the mask off again.
    set_page_scripts_disabled(op, session_id, true);
    automation::Screenshot shot;
    try {
        shot = masked_capture(op, top, session_id, secrets);
    } catch (...) {
        // Switching back uses the same operation and may throw too. That second error is
        // swallowed, so that the `throw` below passes on the first one, which says why the capture
        // failed.
        try {
            set_page_scripts_disabled(op, session_id, false);
        } catch (...) { }
        throw;
    }
    // Kept outside the try block, so a failure here is not followed by a second attempt in the
    // handler; it reaches the caller in place of the picture.
    set_page_scripts_disabled(op, session_id, false);
    return shot;
}

} // namespace tavelin::cdp
