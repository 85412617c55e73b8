#include "cdp/operation.h"

#include <algorithm>
#include <vector>

#include "cdp/cdp_errors.h"

namespace tavelin::cdp {

namespace {

std::vector<int> resolution_delays(int timeout_ms)
{
    std::vector<int> delays { 0, 20, 50, 100, 100, 500 };
    if (timeout_ms > 0) {
        while (delays.size() > 1 && delays.back() > timeout_ms / 5)
            delays.pop_back();
    }
    return delays;
}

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
    const std::vector<int> delays = resolution_delays(timeout_ms);
    for (std::size_t i = 0;; ++i) {
        const int delay = delays[std::min(i, delays.size() - 1)];
        if (delay > 0)
            sleep(delay);
        try {
            if (attempt())
                return;
        } catch (const ContextLost &) { }
        if (deadline.passed())
            throw DeadlineExceeded();
    }
}

} // namespace tavelin::cdp
