/*
 * Ties a group of tabs to one browser context id: the context owns its CdpPage objects and keeps a
 * closed flag beside them.
 */
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "automation/browser.h"
#include "cdp/cdp_page.h"

namespace tavelin::cdp {

class CdpBrowser;

// A fresh browser context: no cookies, so the console starts signed out.
class CdpBrowserContext final : public automation::BrowserContext
{
public:
    CdpBrowserContext(CdpBrowser &browser, QString context_id);

    automation::Page &new_page() override;
    void close() override;

    const QString &context_id() const { return m_context_id; }
    bool is_closed() const { return m_closed; }
    const std::vector<std::unique_ptr<CdpPage>> &pages() const { return m_pages; }
    void mark_closed(const QString &reason);

private:
    // Held by reference, so the browser must outlive this context.
    CdpBrowser &m_browser;
    QString m_context_id;
    bool m_closed = false;
    // Held by pointer, so a page keeps its address when the vector grows.
    std::vector<std::unique_ptr<CdpPage>> m_pages;
};

} // namespace tavelin::cdp
