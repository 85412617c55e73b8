/*
 * Builds the automation exceptions, which carry their message twice: as UTF-8 bytes for what() and
 * as the QString that message() returns.
 */
#include "automation/automation_error.h"

#include <utility>

namespace tavelin::automation {

AutomationError::AutomationError(const QString &message, FailureFacts facts)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_facts(std::move(facts))
{ }

BrowserGone::BrowserGone(Cause cause, const QString &message, FailureFacts facts)
    : AutomationError(message, std::move(facts))
    , m_cause(cause)
{ }

} // namespace tavelin::automation
