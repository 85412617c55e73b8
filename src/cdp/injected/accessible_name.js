// The accessible name a role query's name is compared with: labels, content, values and titles.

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
