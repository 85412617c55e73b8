// Where a click lands: the element on top at a point, and one attempt's scroll, point and hit check.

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
        pageScript.scrollIntoViewVariant(element, attempt);
    const levels = owners.map((owner) => pageScript.frameOwnerContentOffset(owner));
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
