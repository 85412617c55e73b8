#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "automation/element_query.h"
#include "cdp/cdp_errors.h"

namespace tavelin::cdp {

// Call arguments of the page script and what its failures say.
QJsonObject value_arg(const QJsonValue &value);
QJsonObject object_arg(const QString &object_id);
QJsonArray query_chain(const automation::ElementQuery &query);
// {visible: chain, noneVisible: [chain, ...]}, the page script's form of a condition.
QJsonObject condition_arg(const automation::ElementCondition &condition);
// First line of a script exception, without the generic "Error: " prefix.
QString exception_text(const QJsonObject &details);
// A failure the page script reported ("@code detail"), its kind known and its text worded here; any other
// script text stays as it is.
OperationFailure page_failure(const QString &text);
// The state an element lacked ("visible", "enabled", "editable"), as the reason it kept an action waiting.
automation::FailureFacts::Reason missing_state(const QString &state);

} // namespace tavelin::cdp
