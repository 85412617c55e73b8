#pragma once

#include <QString>

namespace tavelin::automation {

// What a failed wait or action found, as data: the facility words its message from these, and
// whoever needs to tell failures apart reads them rather than the text.
struct FailureFacts
{
    enum class Kind {
        Timeout, // the limit passed while the call was still waiting
        Ambiguous, // a single-element action matched several elements
        NotFrame, // a frame step matched an element that holds no frame
        InvalidQuery, // the query cannot be run (a bad selector or pattern)
        NotFillable, // the element does not take the text (its kind or input type, a malformed value)
        NotCheckable, // neither a checkbox nor a radio button
        CheckUnchanged, // clicked, but its checked state stayed as it was
        NotReadable, // no field whose value can be read
        NavigationFailed, // the browser refused or could not load the address (code holds net::ERR_...)
        NavigationInterrupted, // another navigation replaced ours
        NavigationCancelled, // a beforeunload dialog kept the page
        UnknownKey, // a key name the keyboard does not know
        BrowserGone, // the browser, its page or its connection ended
        Launch, // the browser did not start
        Other,
    };
    // What the call was last waiting on when it ended.
    enum class Reason {
        None,
        FrameMissing, // a frame of the path was not there yet
        NotFound, // the frame was there, the element not
        Hidden,
        Disabled,
        NotEditable,
        NotStable, // still moving
        Covered, // another element would take the click
        OutsideViewport,
        Detached, // removed from the document while being acted on
        Navigation, // a navigation (its commit, its DOMContentLoaded or load) had not finished
    };

    Kind kind = Kind::Other;
    QString operation; // the call: "click", "fill", "check", "wait_for_element", "navigate", ...
    QString target; // the frame and query in the facility's notation, or the address of a navigation
    QString frame; // the frame part of the target, empty for the top document
    int limit_ms = 0;
    Reason last_reason = Reason::None;
    int count = 0; // Ambiguous: how many elements matched
    // The error's code: the browser's own (net::ERR_...) or the page script's ("unfillable-type", ...).
    QString code;
    QString detail; // the element, type or text the failure is about, when there is one

    bool operator==(const FailureFacts &) const = default;
};

// The first sentence of a failure's message, in Korean, for the operator: what did not happen and why.
QString failure_headline(const FailureFacts &facts);
// "30초", "1.5초", "400ms"
QString limit_text(int limit_ms);
// The reason as a short Korean phrase ("화면에 보이지 않음"); empty for Reason::None.
QString reason_text(FailureFacts::Reason reason);

} // namespace tavelin::automation
