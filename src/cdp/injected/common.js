// The page script's common ground: styles and other readings cached for one call, the composed
// tree (light DOM, then open shadow roots) and the failure the C++ side reads a code from. Like every
// part, this is a piece of one function body (parts.cmake), so its names are seen by all parts.

// ---------------------------------------------------------------- per-call caches

// Styles, hidden flags and texts are cached only for the duration of one public call: the page
// may change between calls.
let cacheDepth = 0;
let styleCache = null;
let hiddenCache = null;
let textCache = null;
let roleCache = null;

function withCache(fn) {
    return function (...args) {
        if (cacheDepth++ === 0) {
            styleCache = new Map();
            hiddenCache = new Map();
            textCache = new Map();
            roleCache = new Map();
        }
        try {
            return fn.apply(this, args);
        } finally {
            if (--cacheDepth === 0) {
                styleCache = hiddenCache = textCache = roleCache = null;
            }
        }
    };
}

function cached(map, key, compute) {
    if (map && map.has(key))
        return map.get(key);
    const value = compute();
    if (map)
        map.set(key, value);
    return value;
}

function styleOf(el, pseudo) {
    if (pseudo)
        return el.ownerDocument.defaultView.getComputedStyle(el, pseudo);
    return cached(styleCache, el, () => {
        const view = el.ownerDocument.defaultView;
        return view ? view.getComputedStyle(el) : null;
    });
}

// ---------------------------------------------------------------- tree helpers

function hasOwn(object, key) {
    return Object.prototype.hasOwnProperty.call(object, key);
}

function tagOf(el) {
    return el.nodeName.toUpperCase();
}

function parentElementOrHost(el) {
    if (el.parentElement)
        return el.parentElement;
    const parent = el.parentNode;
    if (parent && parent.nodeType === Node.DOCUMENT_FRAGMENT_NODE && parent.host)
        return parent.host;
    return null;
}

function composedContains(ancestor, el) {
    for (let e = el; e; e = parentElementOrHost(e)) {
        if (e === ancestor)
            return true;
    }
    return false;
}

// Element descendants of a document, element or shadow root: light DOM first in document order,
// then each open shadow root's elements, roots in host order (recursively).
function descendants(root) {
    const light = Array.from(root.querySelectorAll('*'));
    const result = light.slice();
    const hosts = root.nodeType === Node.ELEMENT_NODE ? [root, ...light] : light;
    for (const host of hosts) {
        if (host.shadowRoot)
            result.push(...descendants(host.shadowRoot));
    }
    return result;
}

// Document or shadow roots to run native selectors in, in the same order as `descendants`.
function selectorRoots(root) {
    const roots = [root];
    const hosts = root.nodeType === Node.ELEMENT_NODE ? [root, ...root.querySelectorAll('*')]
                                                      : Array.from(root.querySelectorAll('*'));
    for (const host of hosts) {
        if (host.shadowRoot)
            roots.push(...selectorRoots(host.shadowRoot));
    }
    return roots;
}

function childElements(el) {
    const children = Array.from(el.children);
    if (el.shadowRoot)
        children.push(...el.shadowRoot.children);
    return children;
}

// ---------------------------------------------------------------- failures

// A failure the engine words itself: "@code" and, after a blank, what it is about.
function failure(code, detail) {
    return new Error(detail === undefined ? `@${code}` : `@${code} ${detail}`);
}
