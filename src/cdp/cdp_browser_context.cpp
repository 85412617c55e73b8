/*
 * Opens tabs inside one browser context and closes them together. new_page() creates a target,
 * attaches a session to it and builds a page on the browser's shared connection; failures of those
 * two commands become AutomationError with one common opening. Closing disposes of the context in
 * the browser and then marks the pages closed, but keeps the page objects, so references handed
 * out earlier stay valid as long as the context exists.
 */
#include "cdp/cdp_browser_context.h"

#include "cdp/cdp_browser.h"
#include "cdp/cdp_errors.h"
#include "cdp/engine_texts.h"

namespace tavelin::cdp {

CdpBrowserContext::CdpBrowserContext(CdpBrowser &browser, QString context_id)
    : m_browser(browser)
    , m_context_id(std::move(context_id))
{ }

automation::Page &CdpBrowserContext::new_page()
{
    if (m_closed || m_browser.is_closed())
        throw automation::AutomationError(QStringLiteral("새 탭을 열지 못했습니다: ") + engine_text::closed_here);
    Connection &connection = m_browser.connection();
    // One deadline covers both commands: if creating the target takes 20 seconds, attaching has 10
    // left.
    const Deadline deadline = Deadline::after_ms(30000);
    QString target_id, session_id;
    try {
        target_id = connection
                        .call(QString(), QStringLiteral("Target.createTarget"),
                            { { QStringLiteral("url"), QStringLiteral("about:blank") },
                                { QStringLiteral("browserContextId"), m_context_id } },
                            deadline)
                        .value(QStringLiteral("targetId"))
                        .toString();
        session_id
            = connection
                  .call(QString(), QStringLiteral("Target.attachToTarget"),
                      { { QStringLiteral("targetId"), target_id }, { QStringLiteral("flatten"), true } }, deadline)
                  .value(QStringLiteral("sessionId"))
                  .toString();
    } catch (const ProtocolError &error) {
        QString text = error.message();
        if (text.contains(QLatin1String("policy"), Qt::CaseInsensitive) || text.contains(QLatin1String("not allowed")))
            text += QStringLiteral(" (DeveloperToolsAvailability 정책이 개발자 도구를 막고 있을 수 있습니다)");
        throw automation::AutomationError(QStringLiteral("새 탭을 열지 못했습니다: ") + text);
    } catch (const OperationFailure &failure) {
        throw automation::AutomationError(QStringLiteral("새 탭을 열지 못했습니다: ") + failure.text());
    } catch (const DeadlineExceeded &) {
        throw automation::AutomationError(
            QStringLiteral("새 탭을 열지 못했습니다: 브라우저가 제때 응답하지 않았습니다"));
    }
    m_pages.push_back(std::make_unique<CdpPage>(
        connection, target_id, session_id, m_browser.page_script_source(), m_browser.options().default_timeout_ms));
    // The page is in the list before it is initialized, so events that arrive during initialize()
    // can already be routed to it. If initialize() throws, the page stays in the list and is
    // marked closed with the others.
    CdpPage &page = *m_pages.back();
    page.initialize();
    return page;
}

void CdpBrowserContext::mark_closed(const QString &reason)
{
    m_closed = true;
    for (const auto &page : m_pages)
        page->mark_closed(reason);
}

void CdpBrowserContext::close()
{
    if (m_closed)
        return;
    Connection &connection = m_browser.connection();
    // Disposal is skipped on a closed connection and its errors are swallowed, because the pages
    // must be marked closed either way.
    if (!connection.is_closed()) {
        try {
            connection.call(QString(), QStringLiteral("Target.disposeBrowserContext"),
                { { QStringLiteral("browserContextId"), m_context_id } }, Deadline::after_ms(5000));
        } catch (...) { }
    }
    mark_closed(engine_text::closed_here);
}

} // namespace tavelin::cdp
