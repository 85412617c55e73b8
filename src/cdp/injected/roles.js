// An element's role, explicit or implied by its tag, and whether role queries leave it out as hidden.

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
