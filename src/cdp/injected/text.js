// White space as queries compare it, regular expressions, an element's text and the text query.

// ---------------------------------------------------------------- white space

const INVISIBLE_CHARS = /[\u200b\u00ad]/g;

// Used for queries and for the strings they are compared with.
function normalizeWhiteSpace(s) {
    return s.replace(INVISIBLE_CHARS, '').trim().replace(/\s+/g, ' ');
}

// Flattening of a computed accessible name: no-break spaces survive.
function flattenName(s) {
    return s
        .replace(INVISIBLE_CHARS, '')
        .split('\u00a0')
        .map((chunk) => chunk.replace(/[^\S\u00a0]+/g, ' '))
        .join('\u00a0')
        .trim();
}

function makeRegex(source, flags) {
    try {
        return new RegExp(source, flags || '');
    } catch (e) {
        throw failure('invalid-pattern', `/${source}/${flags || ''}`);
    }
}

function regexTest(re, s) {
    re.lastIndex = 0;
    return re.test(s);
}

// ---------------------------------------------------------------- text

function isInHead(el) {
    const head = el.ownerDocument.head;
    return !!head && (head === el || head.contains(el));
}

const NO_TEXT_TAGS = new Set(['SCRIPT', 'NOSCRIPT', 'STYLE']);

function elementText(el) {
    return cached(textCache, el, () => {
        const tag = tagOf(el);
        if (NO_TEXT_TAGS.has(tag) || isInHead(el))
            return '';
        if (tag === 'INPUT') {
            const type = inputType(el);
            return type === 'submit' || type === 'button' || type === 'reset' ? el.value : '';
        }
        let text = '';
        const append = (nodes) => {
            for (const child of nodes) {
                if (child.nodeType === Node.TEXT_NODE || child.nodeType === Node.CDATA_SECTION_NODE)
                    text += child.nodeValue;
                else if (child.nodeType === Node.ELEMENT_NODE)
                    text += elementText(child);
            }
        };
        append(el.childNodes);
        if (el.shadowRoot)
            append(el.shadowRoot.childNodes);
        return text;
    });
}

function textMatcher(part) {
    if (part.kind === 'text_regex') {
        const re = part.regex;
        return (el) => regexTest(re, elementText(el));
    }
    const q = normalizeWhiteSpace(part.value || '');
    if (part.exact)
        return (el) => normalizeWhiteSpace(elementText(el)) === q;
    const lower = q.toLowerCase();
    return (el) => normalizeWhiteSpace(elementText(el)).toLowerCase().includes(lower);
}

function byText(part, root) {
    const matches = textMatcher(part);
    const memo = new Map();
    const test = (el) => {
        if (!memo.has(el)) {
            const tag = tagOf(el);
            memo.set(el, !NO_TEXT_TAGS.has(tag) && !isInHead(el) && matches(el));
        }
        return memo.get(el);
    };
    const candidates = root.nodeType === Node.ELEMENT_NODE ? [root, ...descendants(root)] : descendants(root);
    const result = [];
    for (const el of candidates) {
        if (!test(el))
            continue;
        if (!childElements(el).some(test))
            result.push(el);
    }
    return result;
}
