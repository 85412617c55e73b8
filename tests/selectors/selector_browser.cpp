/*
 * Starts a local page server and a headless browser for the selector tests, then loads fixture
 * pages and runs scripts in one page. The constructor must finish before open() or set_body(),
 * which both work through m_page.
 */
#include "selector_browser.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "cdp/launch_options.h"

namespace tavelin::test {

SelectorBrowser::SelectorBrowser()
{
    m_server.add_directory("/pages", TAVELIN_SELECTOR_PAGES_DIR);
    cdp::LaunchOptions options;
    options.test_network_isolation = true;
    m_automation = std::make_unique<cdp::CdpAutomation>(options);
    automation::Browser &browser = m_automation->launch(chromium_qpath(), true);
    // Casting a reference throws std::bad_cast on a mismatch, so m_page can't silently become
    // null.
    m_page = &dynamic_cast<cdp::CdpPage &>(browser.new_context().new_page());
}

SelectorBrowser::~SelectorBrowser()
{
    m_automation->stop();
}

bool SelectorBrowser::available()
{
    return !chromium_executable().empty();
}

void SelectorBrowser::open(const QString &name)
{
    m_page->navigate(m_server.qurl("/pages/" + name.toStdString()), automation::LoadState::DomContentLoaded, 10000);
}

void SelectorBrowser::set_body(const QString &html)
{
    // JSON quoting turns the markup into a script literal: a"b becomes ["a\"b"], and [0] takes the
    // string out again. The array is there because QJsonDocument holds an array or object at its
    // top.
    const QByteArray quoted = QJsonDocument(QJsonArray { html }).toJson(QJsonDocument::Compact);
    evaluate(QStringLiteral("document.body.innerHTML = %1[0];").arg(QString::fromUtf8(quoted)));
}

} // namespace tavelin::test
