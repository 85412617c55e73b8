// Whether the page saw the mouse press the engine sent.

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
