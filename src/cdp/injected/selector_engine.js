// Tavelin selector engine. Evaluated once per utility-world context; the completion value of this
// expression is the engine object the C++ side calls methods on. Every DOM-side rule of element
// queries and actionability lives here; the C++ side owns protocol, polling, deadlines and messages.
(() => {
    'use strict';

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

    // A failure the engine words itself: "@code" and, after a blank, what it is about.
    function failure(code, detail) {
        return new Error(detail === undefined ? `@${code}` : `@${code} ${detail}`);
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

    // ---------------------------------------------------------------- roles

    const VALID_ROLES = new Set([
        'alert', 'alertdialog', 'application', 'article', 'banner', 'blockquote', 'button', 'caption', 'cell',
        'checkbox', 'code', 'columnheader', 'combobox', 'complementary', 'contentinfo', 'definition', 'deletion',
        'dialog', 'directory', 'document', 'emphasis', 'feed', 'figure', 'form', 'generic', 'grid', 'gridcell',
        'group', 'heading', 'img', 'insertion', 'link', 'list', 'listbox', 'listitem', 'log', 'main', 'mark',
        'marquee', 'math', 'meter', 'menu', 'menubar', 'menuitem', 'menuitemcheckbox', 'menuitemradio',
        'navigation', 'none', 'note', 'option', 'paragraph', 'presentation', 'progressbar', 'radio', 'radiogroup',
        'region', 'row', 'rowgroup', 'rowheader', 'scrollbar', 'search', 'searchbox', 'separator', 'slider',
        'spinbutton', 'status', 'strong', 'subscript', 'superscript', 'switch', 'tab', 'table', 'tablist',
        'tabpanel', 'term', 'textbox', 'time', 'timer', 'toolbar', 'tooltip', 'tree', 'treegrid', 'treeitem',
    ]);

    const GLOBAL_ARIA_ATTRIBUTES = [
        'aria-atomic', 'aria-busy', 'aria-controls', 'aria-current', 'aria-describedby', 'aria-details',
        'aria-disabled', 'aria-dropeffect', 'aria-errormessage', 'aria-flowto', 'aria-grabbed', 'aria-haspopup',
        'aria-hidden', 'aria-invalid', 'aria-keyshortcuts', 'aria-label', 'aria-labelledby', 'aria-live',
        'aria-owns', 'aria-relevant', 'aria-roledescription',
    ];

    function hasGlobalAriaAttribute(el) {
        return GLOBAL_ARIA_ATTRIBUTES.some((name) => el.hasAttribute(name));
    }

    function isNativelyFocusable(el) {
        const tag = tagOf(el);
        if (['BUTTON', 'SELECT', 'TEXTAREA'].includes(tag))
            return !el.hasAttribute('disabled');
        if (tag === 'INPUT')
            return !el.hasAttribute('disabled') && (el.getAttribute('type') || '').toLowerCase() !== 'hidden';
        if ((tag === 'A' || tag === 'AREA') && el.hasAttribute('href'))
            return true;
        return el.isContentEditable === true;
    }

    function isFocusable(el) {
        if (isNativelyDisabled(el))
            return false;
        const tabindex = parseInt(el.getAttribute('tabindex'), 10);
        return isNativelyFocusable(el) || !isNaN(tabindex);
    }

    function explicitRole(el) {
        const attr = el.getAttribute('role');
        if (!attr)
            return null;
        for (const token of attr.trim().split(/\s+/)) {
            const role = token.toLowerCase();
            if (VALID_ROLES.has(role))
                return role;
        }
        return null;
    }

    function isPresentational(role) {
        return role === 'none' || role === 'presentation';
    }

    // An explicit none/presentation that must be ignored (focusable or globally labelled element).
    function presentationConflict(el) {
        return isFocusable(el) || hasGlobalAriaAttribute(el);
    }

    function hasExplicitName(el) {
        if ((el.getAttribute('aria-label') || '').trim())
            return true;
        return labelledByTargets(el).length > 0;
    }

    // The type as the browser reads it back: lower-cased, unknown and missing types are "text".
    function inputType(el) {
        return typeof el.type === 'string' ? el.type.toLowerCase() : (el.getAttribute('type') || 'text').toLowerCase();
    }

    function hasDatalist(el) {
        const list = el.list;
        return !!list && tagOf(list) === 'DATALIST';
    }

    const SECTIONING_FOR_LANDMARKS = 'article, aside, main, nav, section, [role=article], [role=complementary], ' +
                                     '[role=main], [role=navigation], [role=region]';

    function closestCrossShadow(el, selector) {
        for (let e = el; e; e = parentElementOrHost(e)) {
            if (e.matches(selector))
                return e;
        }
        return null;
    }

    function insideSectioning(el) {
        const parent = parentElementOrHost(el);
        return !!parent && !!closestCrossShadow(parent, SECTIONING_FOR_LANDMARKS);
    }

    function tableHeaderRole(el) {
        const scope = (el.getAttribute('scope') || '').toLowerCase();
        if (scope === 'col' || scope === 'colgroup')
            return 'columnheader';
        if (scope === 'row' || scope === 'rowgroup')
            return 'rowheader';
        // Chromium's neighbour rule, simplified: a header cell in a body row next to data cells heads
        // that row; everything else heads a column.
        const row = el.parentElement;
        if (row && tagOf(row) === 'TR' && !(row.parentElement && tagOf(row.parentElement) === 'THEAD')) {
            if (Array.from(row.children).some((c) => tagOf(c) === 'TD'))
                return 'rowheader';
        }
        return 'columnheader';
    }

    const IMPLICIT_ROLE_BY_TAG = {
        A: (el) => (el.hasAttribute('href') ? 'link' : null),
        AREA: (el) => (el.hasAttribute('href') ? 'link' : null),
        ARTICLE: () => 'article',
        ASIDE: () => 'complementary',
        B: () => 'generic',
        BLOCKQUOTE: () => 'blockquote',
        BUTTON: () => 'button',
        CAPTION: () => 'caption',
        CODE: () => 'code',
        DATALIST: () => 'listbox',
        DD: () => 'definition',
        DEL: () => 'deletion',
        DETAILS: () => 'group',
        DFN: () => 'term',
        DIALOG: () => 'dialog',
        DIV: () => 'generic',
        DT: () => 'term',
        EM: () => 'emphasis',
        FIELDSET: () => 'group',
        FIGURE: () => 'figure',
        FOOTER: (el) => (insideSectioning(el) ? null : 'contentinfo'),
        FORM: (el) => (hasExplicitName(el) ? 'form' : null),
        H1: () => 'heading',
        H2: () => 'heading',
        H3: () => 'heading',
        H4: () => 'heading',
        H5: () => 'heading',
        H6: () => 'heading',
        HEADER: (el) => (insideSectioning(el) ? null : 'banner'),
        HR: () => 'separator',
        HTML: () => 'document',
        I: () => 'generic',
        IMG: (el) => (el.getAttribute('alt') === '' && !el.getAttribute('title') && !hasGlobalAriaAttribute(el) &&
                      !el.hasAttribute('tabindex') ? 'presentation' : 'img'),
        INPUT: (el) => {
            const type = inputType(el);
            switch (type) {
            case 'button': case 'submit': case 'reset': case 'image': case 'file': return 'button';
            case 'checkbox': return 'checkbox';
            case 'radio': return 'radio';
            case 'number': return 'spinbutton';
            case 'range': return 'slider';
            case 'hidden': return null;
            case 'search': return hasDatalist(el) ? 'combobox' : 'searchbox';
            case 'text': case 'email': case 'tel': case 'url': return hasDatalist(el) ? 'combobox' : 'textbox';
            default: return 'textbox';
            }
        },
        INS: () => 'insertion',
        LI: () => 'listitem',
        MAIN: () => 'main',
        MARK: () => 'mark',
        MATH: () => 'math',
        MENU: () => 'list',
        METER: () => 'meter',
        NAV: () => 'navigation',
        OL: () => 'list',
        OPTGROUP: () => 'group',
        OPTION: () => 'option',
        OUTPUT: () => 'status',
        P: () => 'paragraph',
        PRE: () => 'generic',
        PROGRESS: () => 'progressbar',
        SEARCH: () => 'search',
        SECTION: (el) => (hasExplicitName(el) ? 'region' : null),
        SELECT: (el) => (el.hasAttribute('multiple') || el.size > 1 ? 'listbox' : 'combobox'),
        SPAN: () => 'generic',
        STRONG: () => 'strong',
        SUB: () => 'subscript',
        SUP: () => 'superscript',
        TABLE: () => 'table',
        TBODY: () => 'rowgroup',
        TD: (el) => {
            const table = el.closest('table');
            const role = table ? explicitRole(table) : null;
            return role === 'grid' || role === 'treegrid' ? 'gridcell' : 'cell';
        },
        TEXTAREA: () => 'textbox',
        TFOOT: () => 'rowgroup',
        TH: (el) => tableHeaderRole(el),
        THEAD: () => 'rowgroup',
        TIME: () => 'time',
        TR: () => 'row',
        U: () => 'generic',
        UL: () => 'list',
    };

    // Children whose role needs a certain parent take over that parent's explicit none/presentation.
    const PRESENTATION_PARENTS = {
        LI: ['OL', 'UL', 'MENU'],
        DT: ['DL', 'DIV'],
        DD: ['DL', 'DIV'],
        TR: ['TABLE', 'THEAD', 'TBODY', 'TFOOT'],
        THEAD: ['TABLE'],
        TBODY: ['TABLE'],
        TFOOT: ['TABLE'],
        TD: ['TR'],
        TH: ['TR'],
    };

    function implicitRole(el) {
        const tag = tagOf(el);
        const compute = hasOwn(IMPLICIT_ROLE_BY_TAG, tag) ? IMPLICIT_ROLE_BY_TAG[tag] : null;
        const role = compute ? compute(el) : null;
        if (!role)
            return null;
        for (let child = el; ;) {
            const allowed = hasOwn(PRESENTATION_PARENTS, tagOf(child)) ? PRESENTATION_PARENTS[tagOf(child)] : null;
            const parent = child.parentElement;
            if (!allowed || !parent || !allowed.includes(tagOf(parent)))
                break;
            const parentRole = explicitRole(parent);
            if (isPresentational(parentRole) && !presentationConflict(parent))
                return parentRole;
            if (parentRole)
                break;
            child = parent;
        }
        return role;
    }

    function roleOf(el) {
        return cached(roleCache, el, () => {
            const explicit = explicitRole(el);
            if (!explicit)
                return implicitRole(el);
            if (isPresentational(explicit) && presentationConflict(el))
                return implicitRole(el);
            return explicit;
        });
    }

    // ---------------------------------------------------------------- hidden (for role queries)

    function checkVisibility(el) {
        return typeof el.checkVisibility === 'function' ? el.checkVisibility() : true;
    }

    function hasVisibleTextBox(textNode) {
        const range = textNode.ownerDocument.createRange();
        range.selectNode(textNode);
        const rect = range.getBoundingClientRect();
        return rect.width > 0 && rect.height > 0;
    }

    function isHiddenForAria(el) {
        return cached(hiddenCache, el, () => computeHiddenForAria(el));
    }

    function computeHiddenForAria(el) {
        const tag = tagOf(el);
        if (['STYLE', 'SCRIPT', 'NOSCRIPT', 'TEMPLATE'].includes(tag))
            return true;
        const style = styleOf(el);
        if (style && style.display === 'contents' && tag !== 'SLOT') {
            let shown = false;
            for (const child of el.childNodes) {
                if (child.nodeType === Node.ELEMENT_NODE && !isHiddenForAria(child)) {
                    shown = true;
                    break;
                }
                if (child.nodeType === Node.TEXT_NODE && hasVisibleTextBox(child)) {
                    shown = true;
                    break;
                }
            }
            if (!shown)
                return true;
        }
        const optionInSelect = tag === 'OPTION' && !!el.closest('select');
        if (!optionInSelect && style && style.display !== 'contents') {
            if (!checkVisibility(el) || style.visibility !== 'visible')
                return true;
        }
        if (ancestorHidesForAria(el))
            return true;
        const parent = el.parentElement;
        if (parent && parent.shadowRoot && !el.assignedSlot)
            return true;
        return false;
    }

    function ancestorHidesForAria(el) {
        for (let e = el; e; e = parentElementOrHost(e)) {
            if ((e.getAttribute('aria-hidden') || '').toLowerCase() === 'true')
                return true;
            const style = styleOf(e);
            if (style && style.display === 'none')
                return true;
        }
        return false;
    }

    // ---------------------------------------------------------------- accessible name

    const NAME_PROHIBITED_ROLES = new Set([
        'caption', 'code', 'definition', 'deletion', 'emphasis', 'generic', 'insertion', 'mark', 'paragraph',
        'presentation', 'strong', 'subscript', 'suggestion', 'superscript', 'term', 'time',
    ]);

    const NAME_FROM_CONTENT_ROLES = new Set([
        'button', 'cell', 'checkbox', 'columnheader', 'gridcell', 'heading', 'link', 'menuitem', 'menuitemcheckbox',
        'menuitemradio', 'option', 'radio', 'row', 'rowheader', 'switch', 'tab', 'tooltip', 'treeitem',
    ]);

    // Below the target, these pass their content through to the name.
    const CONTENT_PASS_THROUGH_ROLES = new Set([
        '', 'caption', 'code', 'contentinfo', 'definition', 'deletion', 'emphasis', 'generic', 'insertion', 'list',
        'listitem', 'mark', 'none', 'paragraph', 'presentation', 'region', 'row', 'rowgroup', 'section', 'strong',
        'subscript', 'superscript', 'table', 'term', 'time',
    ]);

    const RANGE_ROLES = new Set(['slider', 'spinbutton', 'progressbar', 'scrollbar', 'meter']);

    function labelledByTargets(el) {
        const ids = (el.getAttribute('aria-labelledby') || '').trim();
        if (!ids)
            return [];
        const root = el.getRootNode();
        if (!root || typeof root.getElementById !== 'function')
            return [];
        const result = [];
        for (const id of ids.split(/\s+/)) {
            const target = root.getElementById(id);
            if (target)
                result.push(target);
        }
        return result;
    }

    function pseudoContent(el, pseudo) {
        const style = styleOf(el, pseudo);
        if (!style)
            return '';
        const content = style.content;
        if (!content || content === 'none' || content === 'normal')
            return '';
        let text = '';
        const re = /"((?:[^"\\]|\\.)*)"/g;
        let m;
        while ((m = re.exec(content)))
            text += m[1].replace(/\\(.)/g, '$1');
        if (!text)
            return '';
        return style.display !== 'inline' ? ` ${text} ` : text;
    }

    function accessibleName(el) {
        const role = roleOf(el) || '';
        if (NAME_PROHIBITED_ROLES.has(role))
            return '';
        const ctx = {target: el, visited: new Set()};
        return flattenName(textAlternative(el, ctx, {}));
    }

    // opts: inLabelledBy, inLabel, descendant, includeHidden, labelledByOwner
    function textAlternative(node, ctx, opts) {
        const selfReference = opts.labelledByOwner === node;
        if (ctx.visited.has(node) && !selfReference)
            return '';
        ctx.visited.add(node);

        if (!opts.includeHidden && isHiddenForAria(node))
            return '';

        const role = roleOf(node) || '';
        const inTraversal = opts.inLabelledBy || opts.inLabel;
        const tag = tagOf(node);

        if (!opts.inLabelledBy) {
            const targets = labelledByTargets(node);
            if (targets.length) {
                return targets
                    .map((t) => textAlternative(t, ctx, {
                        inLabelledBy: true,
                        includeHidden: opts.includeHidden || isHiddenForAria(t),
                        labelledByOwner: node,
                    }))
                    .join(' ');
            }
        }

        const isTarget = node === ctx.target;
        if ((inTraversal || opts.descendant) && !isTarget) {
            const embedded = embeddedControlValue(node, role, ctx, opts);
            if (embedded !== null)
                return embedded;
        }

        const ariaLabel = node.getAttribute('aria-label') || '';
        if (ariaLabel.trim())
            return ariaLabel;

        if (!isPresentational(role)) {
            const native = nativeName(node, tag, ctx, opts);
            if (native !== null)
                return native;
        }

        const fromContent = NAME_FROM_CONTENT_ROLES.has(role) || inTraversal ||
                            (opts.descendant && CONTENT_PASS_THROUGH_ROLES.has(role));
        if (fromContent) {
            const text = contentName(node, ctx, {...opts, descendant: true, labelledByOwner: undefined});
            if (!isTarget || text.trim())
                return text;
        }

        const title = node.getAttribute('title') || '';
        if (title.trim() && (!isPresentational(role) || tag === 'FRAME' || tag === 'IFRAME'))
            return title;
        return '';
    }

    function embeddedControlValue(node, role, ctx, opts) {
        const tag = tagOf(node);
        if (role === 'textbox' || role === 'searchbox') {
            if (tag === 'INPUT' || tag === 'TEXTAREA')
                return node.value;
            return node.textContent || '';
        }
        if (role === 'combobox' || role === 'listbox') {
            let options;
            if (tag === 'SELECT') {
                options = Array.from(node.selectedOptions);
                if (!options.length && node.options.length)
                    options = [node.options[0]];
            } else if (tag === 'INPUT') {
                return node.value;
            } else {
                options = Array.from(node.querySelectorAll('[aria-selected="true"]'));
                options = options.filter((o) => roleOf(o) === 'option');
            }
            const optionOpts = {...opts, descendant: true, includeHidden: true};
            return options.map((o) => textAlternative(o, ctx, optionOpts)).join(' ');
        }
        if (RANGE_ROLES.has(role)) {
            if (node.hasAttribute('aria-valuetext'))
                return node.getAttribute('aria-valuetext');
            if (node.hasAttribute('aria-valuenow'))
                return node.getAttribute('aria-valuenow');
            return node.getAttribute('value') || '';
        }
        if (role === 'menu')
            return '';
        return null;
    }

    function labelsName(node, ctx) {
        const labels = node.labels ? Array.from(node.labels) : [];
        return labels
            .map((label) => textAlternative(label, ctx, {inLabel: true, includeHidden: isHiddenForAria(label)}))
            .filter((s) => s.trim())
            .join(' ');
    }

    const PLACEHOLDER_TYPES = new Set(['text', 'password', 'number', 'search', 'tel', 'email', 'url']);

    // null means "no native source applies, go on".
    function nativeName(node, tag, ctx, opts) {
        const title = () => node.getAttribute('title') || '';
        if (tag === 'INPUT') {
            const type = inputType(node);
            if (type === 'button' || type === 'submit' || type === 'reset') {
                const value = node.getAttribute('value') || '';
                if (value.trim())
                    return value;
                if (type === 'submit')
                    return 'Submit';
                if (type === 'reset')
                    return 'Reset';
                return title();
            }
            const ownLabelledBy = !opts.inLabelledBy && labelledByTargets(node).length > 0;
            if (ownLabelledBy)
                return null;
            const labels = opts.inLabelledBy ? '' : labelsName(node, ctx);
            if (type === 'image') {
                if (labels.trim())
                    return labels;
                const alt = node.getAttribute('alt') || '';
                if (alt.trim())
                    return alt;
                if (title().trim())
                    return title();
                return 'Submit';
            }
            if (type === 'file')
                return labels.trim() ? labels : 'Choose File';
            if (labels.trim())
                return labels;
            if (title().trim())
                return title();
            return PLACEHOLDER_TYPES.has(type) ? node.getAttribute('placeholder') || '' : '';
        }
        if (tag === 'TEXTAREA' || tag === 'SELECT') {
            if (!opts.inLabelledBy && labelledByTargets(node).length)
                return null;
            const labels = opts.inLabelledBy ? '' : labelsName(node, ctx);
            if (labels.trim())
                return labels;
            if (title().trim())
                return title();
            return tag === 'TEXTAREA' ? node.getAttribute('placeholder') || '' : '';
        }
        if (tag === 'BUTTON') {
            if (!opts.inLabelledBy && !labelledByTargets(node).length && node.labels && node.labels.length)
                return labelsName(node, ctx);
            return null;
        }
        if (tag === 'IMG' || tag === 'AREA') {
            const alt = node.getAttribute('alt') || '';
            if (alt.trim())
                return alt;
            return title();
        }
        if (tag === 'FIELDSET') {
            const legend = Array.from(node.children).find((c) => tagOf(c) === 'LEGEND');
            if (legend) {
                const text = textAlternative(legend, ctx, {...opts, inLabel: true, descendant: true});
                if (text.trim())
                    return text;
            }
            return null;
        }
        if (tag === 'FIGURE') {
            const caption = Array.from(node.children).find((c) => tagOf(c) === 'FIGCAPTION');
            if (caption) {
                const text = textAlternative(caption, ctx, {...opts, inLabel: true, descendant: true});
                if (text.trim())
                    return text;
            }
            return null;
        }
        if (tag === 'TABLE') {
            const caption = Array.from(node.children).find((c) => tagOf(c) === 'CAPTION');
            if (caption) {
                const text = textAlternative(caption, ctx, {...opts, inLabel: true, descendant: true});
                if (text.trim())
                    return text;
            }
            const summary = node.getAttribute('summary') || '';
            if (summary.trim())
                return summary;
            return null;
        }
        return null;
    }

    function contentName(node, ctx, childOpts) {
        let text = pseudoContent(node, '::before');
        const children = tagOf(node) === 'SLOT' && node.assignedNodes().length ? node.assignedNodes()
                                                                                : Array.from(node.childNodes);
        if (node.shadowRoot)
            children.push(...node.shadowRoot.childNodes);
        for (const child of children) {
            if (child.nodeType === Node.TEXT_NODE || child.nodeType === Node.CDATA_SECTION_NODE) {
                text += child.nodeValue;
            } else if (child.nodeType === Node.ELEMENT_NODE) {
                const part = textAlternative(child, ctx, childOpts);
                const style = styleOf(child);
                const inline = style && style.display === 'inline' && tagOf(child) !== 'BR';
                text += inline ? part : ` ${part} `;
            }
        }
        text += pseudoContent(node, '::after');
        return text;
    }

    function nameMatches(part, el) {
        const name = accessibleName(el);
        if (part.nameIsRegex)
            return regexTest(part.nameRegex, normalizeWhiteSpace(name));
        const n = normalizeWhiteSpace(name);
        const q = normalizeWhiteSpace(part.name || '');
        if (part.exact)
            return n === q;
        return n.toUpperCase().includes(q.toUpperCase());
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

    function textEngine(part, root) {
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

    // ---------------------------------------------------------------- title, css, role engines

    function titleEngine(part, root) {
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

    function cssEngine(part, root) {
        const result = [];
        for (const r of selectorRoots(root))
            result.push(...r.querySelectorAll(part.value));
        return result;
    }

    function roleEngine(part, root) {
        const wanted = (part.value || '').toLowerCase();
        return descendants(root).filter(
            (el) => roleOf(el) === wanted && !isHiddenForAria(el) && (!part.hasName || nameMatches(part, el)));
    }

    const ENGINES = {
        css: cssEngine,
        role: roleEngine,
        text: textEngine,
        text_regex: textEngine,
        title: titleEngine,
        title_regex: titleEngine,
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
            if (!hasOwn(ENGINES, part.kind))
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
                for (const el of ENGINES[part.kind](part, root)) {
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

    // ---------------------------------------------------------------- previews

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

    // ---------------------------------------------------------------- states

    const NATIVE_DISABLE_TAGS = new Set(['BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'OPTION', 'OPTGROUP']);

    function isNativelyDisabled(el) {
        if (!NATIVE_DISABLE_TAGS.has(tagOf(el)))
            return false;
        if (el.hasAttribute('disabled'))
            return true;
        const parent = el.parentElement;
        if (tagOf(el) === 'OPTION' && parent && tagOf(parent) === 'OPTGROUP' && parent.hasAttribute('disabled'))
            return true;
        for (let f = el.parentElement && el.parentElement.closest('fieldset[disabled]'); f;
             f = f.parentElement && f.parentElement.closest('fieldset[disabled]')) {
            const legend = Array.from(f.children).find((c) => tagOf(c) === 'LEGEND');
            if (!legend || !legend.contains(el))
                return true;
        }
        return false;
    }

    const ARIA_DISABLED_ROLES = new Set([
        'application', 'button', 'checkbox', 'columnheader', 'combobox', 'grid', 'gridcell', 'group', 'link',
        'listbox', 'menu', 'menubar', 'menuitem', 'menuitemcheckbox', 'menuitemradio', 'option', 'radio',
        'radiogroup', 'row', 'rowheader', 'scrollbar', 'searchbox', 'separator', 'slider', 'spinbutton', 'switch',
        'tab', 'tablist', 'textbox', 'toolbar', 'tree', 'treegrid', 'treeitem',
    ]);

    // Only an element whose role supports aria-disabled can be disabled by it; the value then comes
    // from the element or its nearest ancestor that says true or false.
    function isAriaDisabled(el) {
        if (!ARIA_DISABLED_ROLES.has(roleOf(el) || ''))
            return false;
        for (let e = el; e; e = parentElementOrHost(e)) {
            const value = (e.getAttribute('aria-disabled') || '').toLowerCase();
            if (value === 'true' || value === 'false')
                return value === 'true';
        }
        return false;
    }

    function isEnabled(el) {
        return !isNativelyDisabled(el) && !isAriaDisabled(el);
    }

    const ARIA_READONLY_ROLES = new Set([
        'checkbox', 'combobox', 'grid', 'gridcell', 'listbox', 'radiogroup', 'slider', 'spinbutton', 'textbox',
        'columnheader', 'rowheader', 'searchbox', 'switch', 'treegrid',
    ]);


    function isReadOnly(el) {
        if (['INPUT', 'TEXTAREA', 'SELECT'].includes(tagOf(el)))
            return el.hasAttribute('readonly');
        if (ARIA_READONLY_ROLES.has(roleOf(el) || ''))
            return (el.getAttribute('aria-readonly') || '').toLowerCase() === 'true';
        if (el.isContentEditable)
            return false;
        throw failure('not-editable');
    }

    function isEditable(el) {
        return isEnabled(el) && !isReadOnly(el);
    }

    function isVisible(el) {
        const style = styleOf(el);
        if (!style)
            return false;
        if (style.display === 'contents') {
            for (const child of el.childNodes) {
                if (child.nodeType === Node.ELEMENT_NODE && isVisible(child))
                    return true;
                if (child.nodeType === Node.TEXT_NODE && hasVisibleTextBox(child))
                    return true;
            }
            return false;
        }
        if (!checkVisibility(el) || style.visibility !== 'visible')
            return false;
        const rect = el.getBoundingClientRect();
        return rect.width > 0 && rect.height > 0;
    }

    const ARIA_CHECKED_ROLES = new Set([
        'checkbox', 'radio', 'switch', 'option', 'menuitemcheckbox', 'menuitemradio', 'treeitem',
    ]);

    function checkedState(el) {
        if (tagOf(el) === 'INPUT' && ['checkbox', 'radio'].includes(inputType(el)))
            return el.checked;
        if (ARIA_CHECKED_ROLES.has(roleOf(el) || ''))
            return el.getAttribute('aria-checked') === 'true';
        throw failure('not-checkable');
    }

    const RETARGET_CONTROLS =
        'a, input, textarea, button, select, [role=link], [role=button], [role=checkbox], [role=radio]';

    function isControlForRetarget(el) {
        return el.matches(RETARGET_CONTROLS) || el.isContentEditable;
    }

    function retarget(el, behavior) {
        let target = el;
        if (!target.matches('input, textarea, select') && !target.isContentEditable) {
            const selector = behavior === 'button-link' ? 'button, [role=button], a, [role=link]'
                                                        : 'button, [role=button], [role=checkbox], [role=radio]';
            target = target.closest(selector) || target;
        }
        if (behavior === 'follow-label' && !isControlForRetarget(target)) {
            const label = target.closest('label');
            if (label && label.control)
                target = label.control;
        }
        return target;
    }

    function checkState(el, state) {
        switch (state) {
        case 'visible': return isVisible(el);
        case 'hidden': return !isVisible(el);
        case 'enabled': return isEnabled(retarget(el, 'follow-label'));
        case 'disabled': return !isEnabled(retarget(el, 'follow-label'));
        case 'editable': return isEditable(retarget(el, 'follow-label'));
        case 'checked': return checkedState(retarget(el, 'follow-label')) === true;
        case 'unchecked': return checkedState(retarget(el, 'follow-label')) === false;
        case 'stable': return true;  // checked asynchronously by waitForStable
        default: throw failure('invalid-query', state);
        }
    }

    // ---------------------------------------------------------------- hit target

    function hitChainAt(doc, x, y) {
        const chain = [];
        let root = doc;
        for (;;) {
            const top = root.elementsFromPoint(x, y)[0];
            if (!top || chain[chain.length - 1] === top)
                break;
            chain.push(top);
            if (!top.shadowRoot || top.shadowRoot === root)
                break;
            root = top.shadowRoot;
        }
        return chain;
    }

    function expectHitTarget(point, targetEl, isFinalLevel) {
        const expected = isFinalLevel ? retarget(targetEl, 'button-link') : targetEl;
        const chain = hitChainAt(expected.ownerDocument, point.x, point.y);
        const hit = chain[chain.length - 1];
        if (hit && composedContains(expected, hit))
            return 'done';
        const hitParents = [];
        for (let e = hit; e; e = parentElementOrHost(e))
            hitParents.push(e);
        const hitText = previewElement(hit || expected.ownerDocument.documentElement);
        for (let e = expected; e; e = parentElementOrHost(e)) {
            const index = hitParents.indexOf(e);
            if (index !== -1) {
                if (index > 1)
                    return `${previewElement(hitParents[index - 1])} 안의 ${hitText}`;
                break;
            }
        }
        return hitText;
    }

    // ---------------------------------------------------------------- the point to click

    // The frame owners from the element's document up to the top one, nearest first; null when a
    // level cannot be reached from here (another origin or process), where only the browser can measure.
    function ownersUpToTop(element) {
        const owners = [];
        for (let view = element.ownerDocument.defaultView; view.parent !== view;) {
            const owner = view.frameElement;
            if (!owner)
                return null;
            owners.push(owner);
            view = owner.ownerDocument.defaultView;
        }
        return owners;
    }

    function turnedOrSkewed(el) {
        const style = styleOf(el);
        if (!style)
            return false;
        if (style.rotate !== 'none')
            return true;
        if (style.transform === 'none')
            return false;
        const matrix = /^matrix\(([^)]*)\)$/.exec(style.transform);
        if (!matrix)
            return true; // a 3D transform
        const [, b, c] = matrix[1].split(',').map(Number);
        return b !== 0 || c !== 0;
    }

    // Client rects are the browser's content quads only while no box on the way up is turned or skewed.
    function boxesAreUpright(element, owners) {
        for (const start of [element, ...owners]) {
            for (let e = start; e; e = parentElementOrHost(e)) {
                if (turnedOrSkewed(e))
                    return false;
            }
        }
        return true;
    }

    function inside(rect, box) {
        return rect.left >= box.left && rect.top >= box.top && rect.right <= box.right && rect.bottom <= box.bottom;
    }

    const UNSCROLLED_OVERFLOWS = ['visible', 'clip'];

    function scrollsItsContent(el) {
        const style = styleOf(el);
        return !!style
            && (!UNSCROLLED_OVERFLOWS.includes(style.overflowX) || !UNSCROLLED_OVERFLOWS.includes(style.overflowY));
    }

    // Whether "scroll into view if needed" would leave every scroller as it is: the box lies wholly
    // inside each scrolling ancestor's client area and each document's viewport, at every level.
    function wholeInView(element, owners, offsets) {
        let rect = element.getBoundingClientRect();
        for (let level = 0, start = element; ; ++level) {
            const view = start.ownerDocument.defaultView;
            const viewport = view.visualViewport;
            if (!viewport || viewport.scale !== 1
                || !inside(rect, {left: 0, top: 0, right: viewport.width, bottom: viewport.height}))
                return false;
            for (let e = parentElementOrHost(start); e; e = parentElementOrHost(e)) {
                if (!scrollsItsContent(e))
                    continue;
                const outer = e.getBoundingClientRect();
                const left = outer.left + e.clientLeft, top = outer.top + e.clientTop;
                if (!inside(rect, {left, top, right: left + e.clientWidth, bottom: top + e.clientHeight}))
                    return false;
            }
            if (level === owners.length)
                return true;
            const {x, y} = offsets[level];
            rect = {left: rect.left + x, top: rect.top + y, right: rect.right + x, bottom: rect.bottom + y};
            start = owners[level];
        }
    }

    const truncate2 = (v) => Math.trunc(v * 100) / 100;

    // The centre of the first client rect with area left inside the top viewport, in its coordinates.
    function clickPoint(rects, shift, width, height) {
        for (const r of rects) {
            const left = Math.min(Math.max(r.left + shift.x, 0), width);
            const right = Math.min(Math.max(r.right + shift.x, 0), width);
            const top = Math.min(Math.max(r.top + shift.y, 0), height);
            const bottom = Math.min(Math.max(r.bottom + shift.y, 0), height);
            if ((right - left) * (bottom - top) > 0.99)
                return {x: truncate2((left + right) / 2), y: truncate2((top + bottom) / 2)};
        }
        return null;
    }

    // One attempt's scroll, point and hit-target check at every frame level, done here when every
    // level is reachable: {point}, {failure: "notvisible" | "outside" | the hit text}, "notconnected", or
    // {measureInBrowser} when the browser must scroll or measure.
    function pointerTarget(element, attempt) {
        if (!element.isConnected)
            return 'notconnected';
        const owners = ownersUpToTop(element);
        if (!owners || !boxesAreUpright(element, owners))
            return {measureInBrowser: true};
        if (attempt % 4 !== 0)
            engine.scrollIntoViewVariant(element, attempt);
        const levels = owners.map((owner) => engine.frameOwnerContentOffset(owner));
        if (attempt % 4 === 0 && !wholeInView(element, owners, levels))
            return {measureInBrowser: true};
        const shift = levels.reduce((sum, o) => ({x: sum.x + o.x, y: sum.y + o.y}), {x: 0, y: 0});
        const rects = Array.from(element.getClientRects());
        if (rects.length === 0)
            return {failure: 'notvisible'};
        const top = (owners.length ? owners[owners.length - 1] : element).ownerDocument.defaultView;
        const point = clickPoint(rects, shift, top.innerWidth, top.innerHeight);
        if (!point)
            return {failure: 'outside'};
        let x = point.x, y = point.y;
        for (let level = owners.length - 1; level >= 0; --level) {
            const hit = expectHitTarget({x, y}, owners[level], false);
            if (hit !== 'done')
                return {failure: hit};
            x -= levels[level].x;
            y -= levels[level].y;
        }
        const hit = expectHitTarget({x, y}, element, true);
        if (hit !== 'done')
            return {failure: hit};
        armPressWatch(element);
        return {point};
    }

    // ---------------------------------------------------------------- did the page see the press

    // A headful browser can drop input for a moment after a page appears, even once its frames have
    // been drawn: the page then sees nothing of the click. Armed right before the mouse input, on the element's window and every reachable
    // one above it (a press that landed elsewhere on the page still counts as seen), and read once
    // the input is done. Moves do not count: a hover alone clicks nothing.
    const PRESS_EVENTS = ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click'];
    let pressWatch = null;

    // Whether the armed watch saw a press; null when none was armed.
    function disarmPressWatch() {
        if (!pressWatch)
            return null;
        const {seen, views, listener} = pressWatch;
        pressWatch = null;
        for (const view of views) {
            for (const type of PRESS_EVENTS)
                view.removeEventListener(type, listener, true);
        }
        return seen;
    }

    function armPressWatch(element) {
        disarmPressWatch();
        const views = [element.ownerDocument.defaultView];
        for (const owner of ownersUpToTop(element) || [])
            views.push(owner.ownerDocument.defaultView);
        const watch = {seen: false, views, listener: null};
        watch.listener = (event) => {
            if (event.isTrusted)
                watch.seen = true;
        };
        for (const view of views) {
            for (const type of PRESS_EVENTS)
                view.addEventListener(type, watch.listener, true);
        }
        pressWatch = watch;
    }

    // ---------------------------------------------------------------- fill

    const SET_VALUE_TYPES = new Set(['color', 'date', 'time', 'datetime-local', 'month', 'range', 'week']);
    const TYPE_INTO_TYPES = new Set(['', 'text', 'email', 'number', 'password', 'search', 'tel', 'url']);

    function prepareFill(element, value) {
        if (!element.isConnected)
            return 'notconnected';
        if (!isVisible(element))
            return {missing: 'visible'};
        const target = retarget(element, 'follow-label');
        if (!isEnabled(target))
            return {missing: 'enabled'};
        const tag = tagOf(target);
        if (tag !== 'INPUT' && tag !== 'TEXTAREA' && !target.isContentEditable)
            throw failure('not-editable');
        if (!isEditable(target))
            return {missing: 'editable'};
        if (tag === 'INPUT') {
            const type = inputType(target);
            if (SET_VALUE_TYPES.has(type)) {
                let v = value.trim();
                if (type === 'color')
                    v = v.toLowerCase();
                target.value = v;
                if (target.value !== v)
                    throw failure('malformed-value', type);
                target.dispatchEvent(new Event('input', {bubbles: true, composed: true}));
                target.dispatchEvent(new Event('change', {bubbles: true}));
                return 'done';
            }
            if (!TYPE_INTO_TYPES.has(type))
                throw failure('unfillable-type', type);
            if (type === 'number' && value.trim() !== '' && isNaN(Number(value.trim())))
                throw failure('number-expected');
            target.select();
            target.focus();
            return 'type';
        }
        if (tag === 'TEXTAREA') {
            target.select();
            target.focus();
            return 'type';
        }
        const range = target.ownerDocument.createRange();
        range.selectNodeContents(target);
        const selection = target.ownerDocument.defaultView.getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
        target.focus();
        return 'type';
    }

    // ---------------------------------------------------------------- the engine object

    const SCROLL_ALIGNMENTS = ['end', 'center', 'start'];

    // Each `resolve` keeps what it found in a record of its own: {element, previous, settled}.
    // `takeResolved`, the call sent right after it, hands out that record's single element once it has
    // settled. A record never outlives that pair, so nothing found in one operation is reused by the
    // next, and a wait its caller gave up on cannot hand its element to a later one.
    let latestRecord = null;
    // Ends the pending wait early, when a new `resolve` comes.
    let cancelWait = null;

    // Changes no mutation shows (style sheets, images, fonts and other layout) are seen this often.
    const RECHECK_MS = 50;

    // Whether a wait for a query is over: one match (visible, when that is asked), several (the caller's
    // strict violation, at once), or none while the `unless` condition holds.
    function resolutionSettled(elements, options) {
        if (elements.length > 1)
            return true;
        if (elements.length === 1)
            return !options.visible || isVisible(elements[0]);
        return !!options.unless && engine.conditionHolds(options.unless);
    }

    // Resolves with true once `settled()` holds, checked at every change of this document and every
    // RECHECK_MS, or with false after `ms`. A navigation ends it with the document's context.
    function whenSettled(settled, ms) {
        return new Promise((resolve) => {
            let done = false;
            let observer = null;
            let recheck = 0;
            let giveUp = 0;
            const finish = (value) => {
                if (done)
                    return;
                done = true;
                cancelWait = null;
                observer.disconnect();
                clearInterval(recheck);
                clearTimeout(giveUp);
                resolve(value);
            };
            const check = () => {
                if (!done && settled())
                    finish(true);
            };
            observer = new MutationObserver(check);
            observer.observe(document, {subtree: true, childList: true, attributes: true, characterData: true});
            recheck = setInterval(check, RECHECK_MS);
            giveUp = setTimeout(() => finish(false), ms);
            cancelWait = () => finish(false);
        });
    }

    // What `resolve` reports about the single element, after the count and previews.
    function resolveDetails(element, options, result, record) {
        if (options.frameOwner)
            result.frameOwner = engine.isFrameOwner(element);
        if (record.previous)
            result.samePrevious = element === record.previous;
        if (options.visible)
            result.visible = engine.isVisible(element);
        if (options.readChecked)
            result.checked = engine.readChecked(element);
        if (options.inputValue) {
            // Reported as data: the caller logs the resolution before it fails with this text.
            try {
                result.value = engine.inputValue(element);
            } catch (error) {
                result.valueError = String(error.message);
            }
        }
        if ('fillValue' in options) {
            try {
                result.prepared = prepareFill(element, String(options.fillValue));
            } catch (error) {
                result.prepareError = String(error.message);
            }
        }
        if (options.states && !options.stable)
            result.states = engine.checkStates(element, options.states);
        if ('pointer' in options && result.stable === 'done' && result.states === 'done')
            result.pointer = withCache(pointerTarget)(element, options.pointer);
        return result;
    }

    const engine = {
        query: withCache((chain, scope) => runQuery(chain, scope || null)),

        summary: withCache((elements) => ({
            count: elements.length,
            previews: elements.slice(0, 10).map(previewElement),
        })),

        preview: withCache((element) => previewElement(element)),

        elementAt: (elements, index) => elements[index],

        // One round trip for a query step: count and previews, and for a single match what `options`
        // asks: frameOwner, visible, readChecked, inputValue, fillValue (prepareFill's first attempt),
        // states (with stable: stability first, the states only once it is "done"; the result is then a
        // promise), pointer (an attempt number: once stable and in those states, pointerTarget's answer).
        // With no match, `unless` (a condition) is read too, as `unlessHolds`. Errors the caller reports
        // after logging the resolution come back as data.
        // With `waitMs`, the call settles only once the query's wait is over (resolutionSettled) or
        // after that many milliseconds, and then reports as without it, plus `waitedOut` when the time
        // ran out. With `previous` (an element), a single match reports `samePrevious`: whether it is
        // that element.
        resolve: (chain, options, previous) => {
            const record = {element: null, previous: previous || null, settled: null};
            latestRecord = record;
            if (cancelWait)
                cancelWait();
            if (!(options.waitMs > 0))
                return (record.settled = engine.resolveNow(chain, options, record));
            let found = [];
            const settled = withCache(() => resolutionSettled((found = runQuery(chain, null)), options));
            if (settled())
                return (record.settled = engine.resolveNow(chain, options, record, found));
            record.settled = whenSettled(settled, options.waitMs)
                .then((inTime) => Promise.all([inTime, engine.resolveNow(chain, options, record)]))
                .then(([inTime, result]) => {
                    if (!inTime)
                        result.waitedOut = true;
                    return result;
                });
            return record.settled;
        },

        // `elements`: the chain's matches when the caller has just run it.
        resolveNow: withCache((chain, options, record, elements) => {
            elements = elements || engine.query(chain, null);
            const result = engine.summary(elements);
            if (elements.length === 0 && options.unless)
                result.unlessHolds = engine.conditionHolds(options.unless);
            if (elements.length !== 1)
                return result;
            const element = elements[0];
            record.element = element;
            if (!options.stable)
                return withCache(resolveDetails)(element, options, result, record);
            return engine.waitForStable(element).then((stable) => {
                result.stable = stable;
                if (stable === 'done')
                    result.states = engine.checkStates(element, options.states || []);
                return resolveDetails(element, options, result, record);
            });
        }),

        // {visible: chain, noneVisible: [chain, ...]}: some match of the first is visible and no match of
        // the others is. Not strict: any visible match counts.
        conditionHolds: withCache((condition) => {
            const anyVisible = (chain) => runQuery(chain, null).some((el) => isVisible(el));
            return anyVisible(condition.visible) && !condition.noneVisible.some(anyVisible);
        }),

        takeResolved: () => {
            const record = latestRecord;
            latestRecord = null;
            if (!record)
                return null;
            return Promise.resolve(record.settled).then(() => {
                const element = record.element;
                record.element = null;
                return element;
            });
        },

        checkStates: withCache((element, states) => {
            if (!element || !element.isConnected)
                return 'notconnected';
            for (const state of states) {
                if (!checkState(element, state))
                    return {missing: state};
            }
            return 'done';
        }),

        waitForStable: (element) => new Promise((resolve) => {
            const view = element.ownerDocument.defaultView;
            if (!element.isConnected || !view)
                return resolve('notconnected');
            // Should animation frames stop coming (a document the browser does not render), let the
            // visibility check that follows give the reason instead of hanging until the deadline.
            const fallback = view.setTimeout(() => {
                if (!element.isConnected)
                    resolve('notconnected');
                else
                    resolve(engine.isVisible(element) ? 'notstable' : 'done');
            }, 1000);
            const finish = (result) => {
                view.clearTimeout(fallback);
                resolve(result);
            };
            const sample = () => {
                const r = element.getBoundingClientRect();
                return [r.left, r.top, r.width, r.height];
            };
            // The box now (layout brought up to date) and in the next animation frame: a move shows one
            // frame sooner than between two frame callbacks.
            const first = sample();
            view.requestAnimationFrame(() => {
                if (!element.isConnected)
                    return finish('notconnected');
                const second = sample();
                finish(first.every((v, i) => v === second[i]) ? 'done' : 'notstable');
            });
        }),

        // A click attempt after the first: stability, then `states`, then pointerTarget, as `resolve`
        // reports them.
        pointerAttempt: (element, states, attempt) => engine.waitForStable(element).then((stable) => {
            const result = {stable};
            if (stable === 'done')
                result.states = engine.checkStates(element, states);
            if (result.states === 'done')
                result.pointer = withCache(pointerTarget)(element, attempt);
            return result;
        }),

        isVisible: withCache((element) => !!element && element.isConnected && isVisible(element)),

        scrollIntoViewVariant: (element, attempt) => {
            if (!element.isConnected)
                return 'notconnected';
            const alignment = SCROLL_ALIGNMENTS[(Math.max(attempt % 4, 1) - 1) % 3];
            element.scrollIntoView({block: alignment, inline: alignment, behavior: 'instant'});
            return 'done';
        },

        // Resolves after `count` animation frames of this document, or after a second should frames stop.
        afterAnimationFrames: (count) => new Promise((resolve) => {
            const fallback = setTimeout(() => resolve('done'), 1000);
            const next = (left) => {
                if (left <= 0) {
                    clearTimeout(fallback);
                    return resolve('done');
                }
                requestAnimationFrame(() => next(left - 1));
            };
            next(count);
        }),

        // The viewport, and with `owner` (a frame element of this document) its content offset too.
        viewportSize: (owner) => {
            const size = {width: window.innerWidth, height: window.innerHeight};
            if (owner)
                size.ownerOffset = engine.frameOwnerContentOffset(owner);
            return size;
        },

        frameOwnerContentOffset: (owner) => {
            const rect = owner.getBoundingClientRect();
            const style = owner.ownerDocument.defaultView.getComputedStyle(owner);
            return {
                x: rect.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft),
                y: rect.top + parseFloat(style.borderTopWidth) + parseFloat(style.paddingTop),
            };
        },

        expectHitTarget: withCache((point, target, isFinalLevel) => {
            if (!target.isConnected)
                return 'notconnected';
            const hit = expectHitTarget(point, target, isFinalLevel);
            if (hit === 'done' && isFinalLevel)
                armPressWatch(target);
            return hit;
        }),

        // Whether a trusted press reached the page since the click point was armed (null: nothing armed).
        pressSeen: () => disarmPressWatch(),

        prepareFill: withCache((element, value) => prepareFill(element, String(value))),

        readChecked: withCache((element) => checkedState(retarget(element, 'follow-label'))),

        inputValue: withCache((element) => {
            const target = retarget(element, 'follow-label');
            if (!['INPUT', 'TEXTAREA', 'SELECT'].includes(tagOf(target)))
                throw failure('not-input');
            return target.value;
        }),

        isFrameOwner: (element) => ['FRAME', 'IFRAME'].includes(tagOf(element)),

        // Exposed for tests and diagnostics.
        role: withCache((element) => roleOf(element)),
        accessibleName: withCache((element) => accessibleName(element)),
        elementText: withCache((element) => elementText(element)),
    };
    return engine;
})()
