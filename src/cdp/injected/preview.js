// The short form of an element that failure texts and call logs list; a password is never shown.

const VOID_TAGS = new Set([
    'AREA', 'BASE', 'BR', 'COL', 'COMMAND', 'EMBED', 'FRAME', 'HR', 'IMG', 'INPUT', 'KEYGEN', 'LINK', 'MENUITEM',
    'META', 'PARAM', 'SOURCE', 'TRACK', 'WBR',
]);

function cut(s, max) {
    return s.length > max ? s.substring(0, max - 1) + '\u2026' : s;
}

function oneLine(s) {
    return s.replace(/\r?\n/g, '\u21b5').replace(/\t/g, '\u21c6');
}

function previewElement(el) {
    if (!el || el.nodeType !== Node.ELEMENT_NODE)
        return String(el);
    const tag = el.nodeName.toLowerCase();
    const attrs = [];
    // A password field's value attribute is a secret like the typed value: it never reaches a message.
    const secret = tagOf(el) === 'INPUT'
        && (el.type === 'password' || String(el.getAttribute('type')).toLowerCase() === 'password');
    for (const attr of Array.from(el.attributes)) {
        if (attr.name === 'style')
            continue;
        const value = secret && attr.name === 'value' && attr.value !== '' ? '\u2022\u2022\u2022' : attr.value;
        attrs.push(value === '' ? ` ${attr.name}` : ` ${attr.name}="${value}"`);
    }
    attrs.sort((a, b) => a.length - b.length);
    const attrText = cut(attrs.join(''), 500);
    if (VOID_TAGS.has(tagOf(el)))
        return oneLine(`<${tag}${attrText}/>`);
    const nodes = Array.from(el.childNodes);
    let text = '';
    if (nodes.length && nodes.length <= 5 && nodes.every((n) => n.nodeType === Node.TEXT_NODE))
        text = cut(el.textContent, 50);
    else if (nodes.length)
        text = '\u2026';
    return oneLine(`<${tag}${attrText}>${text}</${tag}>`);
}
