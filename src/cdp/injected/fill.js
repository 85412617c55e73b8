// Getting a field ready for a value: set at once for pickers, selected for typing otherwise.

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
