#pragma once

#include <memory>

#include <QString>

#include "automation/automation_error.h"
#include "cdp/cdp_automation.h"
#include "cdp/cdp_page.h"
#include "local_http_server.h"

namespace tavelin::test {

// One headless browser per test, with the selector fixture pages served from 127.0.0.1.
class SelectorBrowser final
{
public:
    SelectorBrowser();
    ~SelectorBrowser();
    SelectorBrowser(const SelectorBrowser &) = delete;
    SelectorBrowser &operator=(const SelectorBrowser &) = delete;

    static bool available();

    // Loads pages/<name> in the top document.
    void open(const QString &name);
    cdp::CdpPage &page() { return *m_page; }
    QJsonValue evaluate(const QString &expression) { return m_page->evaluate(expression, 5000); }
    // Replaces the open page's body with `html`.
    void set_body(const QString &html);

private:
    LocalHttpServer m_server;
    std::unique_ptr<cdp::CdpAutomation> m_automation;
    cdp::CdpPage *m_page = nullptr;
};

} // namespace tavelin::test
