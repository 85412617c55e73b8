#pragma once

#include <optional>
#include <stdexcept>

#include <QString>

#include "automation/failure_facts.h"

// The browser-automation facility the console logic is written against, synchronous throughout: a
// facility scope launches browsers, a browser opens contexts, a context opens pages, and element
// queries are plain values that are found anew on every action.
namespace tavelin::automation {

// Limit of one wait or action in whole milliseconds; no value means the facility's default.
using TimeoutMs = std::optional<int>;

// General automation failure. The message is the facility's own text for people, its first line a
// Korean sentence for the operator; the facts are what it is worded from.
class AutomationError : public std::runtime_error
{
public:
    explicit AutomationError(const QString &message, FailureFacts facts = {});
    QString message() const { return m_message; }
    const FailureFacts &facts() const { return m_facts; }

private:
    QString m_message;
    FailureFacts m_facts;
};

// A wait or an action did not succeed within its limit.
class AutomationTimeout : public AutomationError
{
public:
    using AutomationError::AutomationError;
};

// The browser or its page is gone: the connection to the browser closed, or the page's renderer
// crashed. Nothing more can succeed in the run, so no fallback or tolerated step may take it for a
// missing element; it travels up unchanged.
class BrowserGone : public AutomationError
{
public:
    enum class Cause { BrowserClosed, PageCrashed };

    BrowserGone(Cause cause, const QString &message, FailureFacts facts = {});
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

} // namespace tavelin::automation
