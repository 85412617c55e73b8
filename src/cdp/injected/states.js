// The states an action waits for (visible, enabled, editable, checked) and the control a label or a
// part of a button stands for.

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
