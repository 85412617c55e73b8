/*
 * Gives each test a headless browser with one page, started in SetUp and stopped in TearDown, and
 * a local server that feeds it documents. A test registers HTML and navigates to it with open,
 * reads the page back with eval, and wraps an action in failure_of when it wants to examine the
 * error. The browser, context and page pointers are set only by SetUp, and the fixture does not
 * own what they point to.
 */
#pragma once

#include <memory>
#include <optional>

#include <QJsonValue>

#include <gtest/gtest.h>

#include "cdp/cdp_automation.h"
#include "cdp/cdp_page.h"
#include "isolated_launch.h"
#include "local_http_server.h"

namespace tavelin::test {

// A headless browser with one page, and a loopback server for its documents.
class BrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns before anything is created, so automation and the three pointers stay
        // null.
        if (chromium_executable().empty())
            GTEST_SKIP() << "chromium is not installed";
        automation = std::make_unique<cdp::CdpAutomation>(launch_options);
        browser = &launch_test_browser(*automation);
        context = &browser->new_context();
        page = dynamic_cast<cdp::CdpPage *>(&context->new_page());
    }
    void TearDown() override
    {
        // TearDown also runs after a skip, when automation is null. A test may have called stop
        // itself, in which case this is the second call.
        if (automation)
            automation->stop();
    }

    void open(const std::string &path, const std::string &html,
        automation::LoadState state = automation::LoadState::DomContentLoaded)
    {
        // The document has to be registered first, because navigate requests it at once.
        server.add_page(path, html);
        page->navigate(server.qurl(path), state);
    }
    QJsonValue eval(const QString &expression) { return page->evaluate(expression); }

public:
    struct Failure
    {
        bool thrown = false;
        bool timeout = false;
        QString message;
        std::optional<automation::BrowserGone::Cause> gone; // when the browser or the page was gone
        automation::FailureFacts facts;
    };
    // Runs `action` and reports how it failed, if it did.
    template <typename Action> static Failure failure_of(Action action)
    {
        Failure failure;
        // The first matching handler wins, so AutomationError comes last to leave the two more
        // specific types their own results. Other exceptions pass through to the test.
        try {
            action();
        } catch (const automation::BrowserGone &error) {
            failure = { true, false, error.message(), error.cause(), error.facts() };
        } catch (const automation::AutomationTimeout &error) {
            failure = { true, true, error.message(), std::nullopt, error.facts() };
        } catch (const automation::AutomationError &error) {
            failure = { true, false, error.message(), std::nullopt, error.facts() };
        }
        return failure;
    }

protected:
    cdp::LaunchOptions launch_options = isolated_launch_options(); // a fixture may add to them before SetUp
    // Declared before automation and therefore destroyed after it.
    LocalHttpServer server;
    std::unique_ptr<cdp::CdpAutomation> automation;
    automation::Browser *browser = nullptr;
    automation::BrowserContext *context = nullptr;
    cdp::CdpPage *page = nullptr;
};

} // namespace tavelin::test
