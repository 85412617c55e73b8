/*
 * Declares reads that keep nothing between calls: each gets the Operation that carries its time
 * limit and log, and returns its answer by value or just returns once the condition holds.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "automation/element_query.h"
#include "cdp/element_resolver.h"
#include "cdp/frame_tracker.h"
#include "cdp/operation.h"
#include "cdp/page_script.h"
#include "cdp/query_summary.h"

namespace tavelin::cdp {

// What the page is asked without acting on it: waits for visibility, values, query summaries and scripts.
class PageReads final
{
public:
    PageReads(PageScript &script, ElementResolver &resolver, FrameTracker &tracker, QString session_id);

    void wait_for_visibility(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query);
    QString read_input_value(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query);
    QuerySummary query_summary(Operation &op, const automation::FramePath &path, const automation::ElementQuery &query);
    QJsonValue evaluate(Operation &op, const QString &expression);

private:
    QJsonObject evaluate_params(const QString &expression);

    // Held by reference, so all three must outlive this object.
    PageScript &m_script;
    ElementResolver &m_resolver;
    FrameTracker &m_tracker;
    // evaluate() sends to this session directly; the other reads go through m_script or
    // m_resolver.
    QString m_session_id;
};

} // namespace tavelin::cdp
