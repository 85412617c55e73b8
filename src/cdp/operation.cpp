#include "cdp/operation.h"

#include <algorithm>

#include "cdp/cdp_errors.h"
#include "cdp/engine_texts.h"

namespace tavelin::cdp {

namespace {

// A frame that has not come yet is announced by events; this only covers one that comes without any.
constexpr int safety_poll_ms = 50;
// A call waiting in the page reports back this often, so that the call log shows the latest state.
constexpr int page_wait_cap_ms = 1000;

} // namespace

QJsonObject Operation::call(const QString &session, const QString &method, const QJsonObject &params)
{
    try {
        return connection.call(session, method, params, deadline);
    } catch (const ProtocolError &error) {
        if (is_context_lost_message(error.message()))
            throw ContextLost(error.message());
        throw;
    }
}

void Operation::sleep(int ms)
{
    try {
        connection.wait_until([] { return false; }, deadline.capped_ms(ms));
    } catch (const DeadlineExceeded &) {
        if (deadline.passed())
            throw;
    }
}

void Operation::poll(const std::function<bool()> &attempt)
{
    for (;;) {
        const quint64 seen = tracker.revision();
        m_waited_in_page = false;
        try {
            if (attempt())
                return;
        } catch (const ContextLost &) { }
        if (deadline.passed())
            throw DeadlineExceeded();
        if (m_waited_in_page)
            continue;
        try {
            connection.wait_until([&] { return tracker.revision() != seen; }, deadline.capped_ms(safety_poll_ms));
        } catch (const DeadlineExceeded &) {
            if (deadline.passed())
                throw;
        }
    }
}

void Operation::aim(const automation::FramePath &path, const automation::ElementQuery &query)
{
    target = automation::describe_target(path, query);
    frame = path.description();
}

void Operation::seen(automation::FailureFacts::Reason reason, const QString &text)
{
    last_reason = reason;
    log.add(text.isEmpty() ? engine_text::log_not_state.arg(automation::reason_text(reason)) : text, 1);
}

int Operation::page_wait_ms() const
{
    if (deadline.is_infinite())
        return page_wait_cap_ms;
    return static_cast<int>(std::clamp<long>(deadline.remaining_ms(), 1, page_wait_cap_ms));
}

} // namespace tavelin::cdp
