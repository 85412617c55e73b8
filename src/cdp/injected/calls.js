// The page script's object, whose methods the C++ side calls; the join returns it as the script's value.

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
    return !!options.unless && pageScript.conditionHolds(options.unless);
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
        result.frameOwner = pageScript.isFrameOwner(element);
    if (record.previous)
        result.samePrevious = element === record.previous;
    if (options.visible)
        result.visible = pageScript.isVisible(element);
    if (options.readChecked)
        result.checked = pageScript.readChecked(element);
    if (options.inputValue) {
        // Reported as data: the caller logs the resolution before it fails with this text.
        try {
            result.value = pageScript.inputValue(element);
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
        result.states = pageScript.checkStates(element, options.states);
    if ('pointer' in options && result.stable === 'done' && result.states === 'done')
        result.pointer = withCache(pointerTarget)(element, options.pointer);
    return result;
}

const pageScript = {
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
            return (record.settled = pageScript.resolveNow(chain, options, record));
        let found = [];
        const settled = withCache(() => resolutionSettled((found = runQuery(chain, null)), options));
        if (settled())
            return (record.settled = pageScript.resolveNow(chain, options, record, found));
        record.settled = whenSettled(settled, options.waitMs)
            .then((inTime) => Promise.all([inTime, pageScript.resolveNow(chain, options, record)]))
            .then(([inTime, result]) => {
                if (!inTime)
                    result.waitedOut = true;
                return result;
            });
        return record.settled;
    },

    // `elements`: the chain's matches when the caller has just run it.
    resolveNow: withCache((chain, options, record, elements) => {
        elements = elements || pageScript.query(chain, null);
        const result = pageScript.summary(elements);
        if (elements.length === 0 && options.unless)
            result.unlessHolds = pageScript.conditionHolds(options.unless);
        if (elements.length !== 1)
            return result;
        const element = elements[0];
        record.element = element;
        if (!options.stable)
            return withCache(resolveDetails)(element, options, result, record);
        return pageScript.waitForStable(element).then((stable) => {
            result.stable = stable;
            if (stable === 'done')
                result.states = pageScript.checkStates(element, options.states || []);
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
                resolve(pageScript.isVisible(element) ? 'notstable' : 'done');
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
    pointerAttempt: (element, states, attempt) => pageScript.waitForStable(element).then((stable) => {
        const result = {stable};
        if (stable === 'done')
            result.states = pageScript.checkStates(element, states);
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
            size.ownerOffset = pageScript.frameOwnerContentOffset(owner);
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
