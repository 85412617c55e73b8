// The title, css and role queries, and a chain of query parts run scope by scope.

function byTitle(part, root) {
    let matches;
    if (part.kind === 'title_regex') {
        matches = (t) => regexTest(part.regex, t);
    } else if (part.exact) {
        matches = (t) => t === part.value;
    } else {
        const lower = (part.value || '').toLowerCase();
        matches = (t) => t.toLowerCase().includes(lower);
    }
    return descendants(root).filter((el) => el.hasAttribute('title') && matches(el.getAttribute('title')));
}

function byCss(part, root) {
    const result = [];
    for (const r of selectorRoots(root))
        result.push(...r.querySelectorAll(part.value));
    return result;
}

function byRole(part, root) {
    const wanted = (part.value || '').toLowerCase();
    return descendants(root).filter(
        (el) => roleOf(el) === wanted && !isHiddenForAria(el) && (!part.hasName || nameMatches(part, el)));
}

const QUERY_KINDS = {
    css: byCss,
    role: byRole,
    text: byText,
    text_regex: byText,
    title: byTitle,
    title_regex: byTitle,
};

// Validates every part before anything runs, so a bad selector or pattern fails even when an
// earlier part matches nothing.
function compile(chain) {
    if (!Array.isArray(chain))
        throw failure('invalid-query', 'not-a-chain');
    return chain.map((raw) => {
        const part = Object.assign({}, raw);
        if (part.kind === 'first')
            return part;
        if (!hasOwn(QUERY_KINDS, part.kind))
            throw failure('invalid-query', part.kind);
        if (part.kind === 'css') {
            try {
                document.createDocumentFragment().querySelector(part.value);
            } catch (e) {
                throw failure('invalid-selector', part.value);
            }
        }
        if (part.kind === 'text_regex' || part.kind === 'title_regex')
            part.regex = makeRegex(part.value, part.flags);
        if (part.kind === 'role' && part.hasName && part.nameIsRegex)
            part.nameRegex = makeRegex(part.name, part.flags);
        return part;
    });
}

function runQuery(chain, scope) {
    const parts = compile(chain);
    let roots = [scope || document];
    for (const part of parts) {
        if (part.kind === 'first') {
            roots = roots.slice(0, 1);
            continue;
        }
        const seen = new Set();
        const next = [];
        for (const root of roots) {
            for (const el of QUERY_KINDS[part.kind](part, root)) {
                if (!seen.has(el)) {
                    seen.add(el);
                    next.push(el);
                }
            }
        }
        roots = next;
    }
    return roots.filter((r) => r.nodeType === Node.ELEMENT_NODE);
}
